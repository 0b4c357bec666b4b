#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace EVTTest {

// The folder of the built plugin and simulated game. CTest hands it over in $EVERTHRUST_BIN_DIR rather than
// the build compiling it in, so no binary carries a path of the machine that built it.
inline const std::filesystem::path& BuildOutputFolder() {
    static const std::filesystem::path folder = [] {
        const char* value = std::getenv("EVERTHRUST_BIN_DIR");
        if (value == nullptr || *value == '\0') {
            std::fputs("EVERTHRUST_BIN_DIR is not set; run the tests through ctest\n", stderr);
            return std::filesystem::path();
        }
        return std::filesystem::path(value);
    }();
    return folder;
}

} // namespace EVTTest
