// A generated form of 10,101 objects (about 5.8 MB of object text) with every kind of value, for
// the benchmarks that compare the converters and qvatool with the Free Pascal converter.
#pragma once

#include <string>

namespace qva::test {

std::string GeneratedFormText();

}  // namespace qva::test
