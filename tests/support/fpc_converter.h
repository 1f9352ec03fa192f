// A reference converter between object text and the binary component stream, built at run time
// with the Free Pascal compiler when it is installed (its classes unit has both conversions).
// Tests and benchmarks use it as a black box to compare against.
#pragma once

#include <string>

namespace qva::test {

// Compiles the converter once per process into a temporary folder; answers its path, or an empty
// string (with the reason in `why`) when fpc is missing or the build fails.
std::string FpcConverter(std::string* why = nullptr);

// Runs the converter: mode is "txt2bin" or "bin2txt"; the conversion is repeated `repetitions`
// times in the process (for timing). Answers the exit code; stderr goes to `errors`; `millis`
// receives the time the conversions took inside the process (loading and saving left out).
int RunFpcConverter(const std::string& converter, const std::string& mode, const std::string& in,
                    const std::string& out, int repetitions = 1, std::string* errors = nullptr,
                    double* millis = nullptr);

}  // namespace qva::test
