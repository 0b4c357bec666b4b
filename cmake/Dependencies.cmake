# The libraries the project takes from the system, found in one place. Where the target system has a library's
# CMake package (a native build on Debian has them all), the package is used; otherwise, as in the MinGW-w64
# cross build, whose packages would be the build machine's, the library is found as below.

# spdlog, fmt and CLI11, used header-only.
add_library(everthrust_third_party INTERFACE)
target_compile_definitions(everthrust_third_party INTERFACE FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
find_package(fmt CONFIG QUIET)
find_package(spdlog CONFIG QUIET)
find_package(CLI11 CONFIG QUIET)
if(TARGET fmt::fmt-header-only AND TARGET spdlog::spdlog_header_only AND TARGET CLI11::CLI11)
    # spdlog's header-only target links the compiled fmt, so only its include folder is taken: fmt stays
    # header-only, as in the cross build.
    get_target_property(spdlog_include spdlog::spdlog_header_only INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(everthrust_third_party SYSTEM INTERFACE ${spdlog_include})
    target_link_libraries(everthrust_third_party INTERFACE fmt::fmt-header-only CLI11::CLI11)
else()
    # Their folders are linked into a private include folder, so that a cross-build never sees the build
    # machine's other headers.
    set(EVERTHRUST_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
    file(MAKE_DIRECTORY "${EVERTHRUST_THIRD_PARTY_INCLUDE}")
    foreach(header spdlog/spdlog.h fmt/format.h CLI/CLI.hpp)
        get_filename_component(library "${header}" DIRECTORY)
        find_path(${library}_ROOT_DIR ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
        file(CREATE_LINK "${${library}_ROOT_DIR}/${library}" "${EVERTHRUST_THIRD_PARTY_INCLUDE}/${library}"
            SYMBOLIC)
    endforeach()
    target_include_directories(everthrust_third_party SYSTEM INTERFACE "${EVERTHRUST_THIRD_PARTY_INCLUDE}")
endif()

# GoogleTest: its package, or else built for the target from the system's source package. Either way the
# tests link GTest::gtest_main.
set(EVERTHRUST_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
if(EVERTHRUST_BUILD_TESTS)
    find_package(GTest CONFIG QUIET)
    if(NOT TARGET GTest::gtest_main)
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory("${EVERTHRUST_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
    endif()
endif()

# Google Benchmark, for the native benchmarks only; they are left out without it.
if(NOT WIN32)
    find_package(benchmark CONFIG QUIET)
endif()
