#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace EVTTest {

struct ChildResult {
    unsigned long exitCode = 0;
    bool timedOut = false; // ran past its time limit, or its output stayed open after it ended
    std::string output;    // standard output and standard error, interleaved as written
};

// Runs a program to its end in the given folder and collects what it printed. Ends, whatever the child does.
ChildResult RunChild(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                     const std::filesystem::path& workingFolder,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));

} // namespace EVTTest
