#pragma once

#include <ostream>

namespace EVTVersionlib {

inline constexpr int kExitSuccess = 0;
// A file that cannot be read or decoded, one Everthrust would not load, or a CSV line that is no entry.
inline constexpr int kExitFileFailure = 1;
inline constexpr int kExitUsage = 2;

// Parses the command line, runs the command and returns the process's exit code. Reports go to `out`,
// failures to `err`.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace EVTVersionlib
