#pragma once

#include <gtest/gtest.h>

#include <filesystem>

// Skips the test where the real address library file is not installed (see RealDataFiles.h): the tests built
// on real files run wherever the files are, and say so where they are not.
#define SKIP_WITHOUT_REAL_FILE(file)                                                                         \
    do {                                                                                                     \
        if (const std::filesystem::path realFile_ = (file); !std::filesystem::is_regular_file(realFile_)) {  \
            GTEST_SKIP() << "no real address library file " << realFile_;                                    \
        }                                                                                                    \
    } while (false)
