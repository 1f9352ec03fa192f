// Sample data for the codec's tests and benchmarks: text, machine code, runs, noise.
#pragma once

#include <cstdint>
#include <string>

namespace qva::testing {

// English-like prose with line breaks, from a fixed seed.
std::string TextCorpus(size_t size, uint32_t seed = 1);
// The running program's own executable (real machine code, tables and strings), repeated or cut
// to size; falls back to MachineCodeCorpus when it cannot be read.
std::string ExecutableCorpus(size_t size);
// Instruction-like byte patterns: opcodes, small offsets, addresses, zero padding.
std::string MachineCodeCorpus(size_t size, uint32_t seed = 1);
std::string RandomBytes(size_t size, uint32_t seed = 1);

}  // namespace qva::testing
