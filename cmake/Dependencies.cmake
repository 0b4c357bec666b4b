# spdlog, fmt and CLI11 are used header-only from the system's packages. Their folders are linked into a private
# include folder so that a cross-build never sees the host's other headers.
set(EVERTHRUST_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${EVERTHRUST_THIRD_PARTY_INCLUDE}")
foreach(header spdlog/spdlog.h fmt/format.h CLI/CLI.hpp)
    get_filename_component(library "${header}" DIRECTORY)
    find_path(${library}_ROOT_DIR ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(CREATE_LINK "${${library}_ROOT_DIR}/${library}" "${EVERTHRUST_THIRD_PARTY_INCLUDE}/${library}" SYMBOLIC)
endforeach()

add_library(everthrust_third_party INTERFACE)
target_include_directories(everthrust_third_party SYSTEM INTERFACE "${EVERTHRUST_THIRD_PARTY_INCLUDE}")
target_compile_definitions(everthrust_third_party INTERFACE FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

# GoogleTest from the system's source package, built for the target.
set(EVERTHRUST_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
if(EVERTHRUST_BUILD_TESTS)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory("${EVERTHRUST_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
