# libFuzzer targets of the pure logic (tests/fuzz), built natively with clang by the "fuzz" preset and run
# by tools/fuzz.sh.
option(EVERTHRUST_BUILD_FUZZERS "Build the libFuzzer targets of the pure logic (needs clang)" OFF)
if(EVERTHRUST_BUILD_FUZZERS)
    add_subdirectory(tests/fuzz)
endif()
