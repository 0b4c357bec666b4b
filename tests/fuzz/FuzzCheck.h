#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep. A broken one aborts, which libFuzzer reports as a crash and saves the
// input of. Unlike assert it stays on in every build type.
#define FUZZ_CHECK(condition) ::EVTFuzz::Check((condition), #condition, __FILE__, __LINE__)

namespace EVTFuzz {

inline void Check(bool holds, const char* property, const char* file, int line) {
    if (!holds) {
        std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
        std::abort();
    }
}

} // namespace EVTFuzz
