#pragma once

// The address library files the benchmarks decode: a real one, a synthetic one that uses every code and the
// real one with its entries out of order.

#include "REL/AddressLibraryFormat.h"
#include "REL/Version.h"

#include <cstdint>
#include <vector>

namespace EVTBench {

using Bytes = std::vector<std::uint8_t>;

// The real file of this version (Steam), or empty when it is not found.
inline constexpr REL::Version kRealVersion{1, 14, 74, 0};
Bytes RealLibrary();

// `count` entries in ascending identifier order, like every real file, whose identifier and offset codes are
// drawn evenly from all eight each, half of them scaled, with pointer size 8.
Bytes SyntheticLibrary(std::uint32_t count, std::uint64_t seed);

// The number of entries the file's header announces.
std::uint32_t EntryCount(const Bytes& bytes);

// The file's records in file order, decoded from memory.
std::vector<REL::database::entry_t> DecodedTable(const Bytes& bytes);

// The real file's records in a fixed random order, each coded the shortest way; empty without the real file.
Bytes ShuffledRealLibrary(std::uint64_t seed);

} // namespace EVTBench
