#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

// The real address library files players install, for tests and benchmarks. Pure: builds natively too.
namespace EVTTest {

// $EVERTHRUST_REALDATA, which CTest and the benchmark command set, so no binary carries the folder; empty
// when it is not set.
inline std::filesystem::path RealDataFolder() {
    if (const char* folder = std::getenv("EVERTHRUST_REALDATA")) {
        return folder;
    }
    return {};
}

inline std::filesystem::path RealDataFile(std::string_view name) {
    return RealDataFolder() / name;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace EVTTest
