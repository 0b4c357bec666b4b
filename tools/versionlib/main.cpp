#include "CommandLine.h"

#include <iostream>

#ifdef _WIN32
#include "Utf8Path.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

// The wide command line holds any name a file may have; the narrow one only what the system's code page can.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> texts;
    try {
        for (int index = 0; index < argc; ++index) {
            texts.push_back(EVTVersionlib::Utf8Text(std::filesystem::path(argv[index])));
        }
    } catch (const std::exception&) {
        // A lone surrogate: no file can be named by it.
        std::cerr << "versionlib: an argument is not valid UTF-16\n";
        return EVTVersionlib::kExitUsage;
    }
    std::vector<const char*> arguments;
    for (const std::string& text : texts) {
        arguments.push_back(text.c_str());
    }
    return EVTVersionlib::Run(argc, arguments.data(), std::cout, std::cerr);
}
#else
int main(int argc, char** argv) {
    return EVTVersionlib::Run(argc, argv, std::cout, std::cerr);
}
#endif
