#pragma once

#include <ostream>

namespace versionlib {

inline constexpr int exit_success = 0;
// A file that cannot be read or decoded, one Everthrust would not load, or a CSV line that is no entry.
inline constexpr int exit_file_failure = 1;
inline constexpr int exit_usage = 2;

// Parses the command line, runs the command and returns the process's exit code. Reports go to `out`,
// failures to `err`.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace versionlib
