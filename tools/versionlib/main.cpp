#include "CommandLine.h"

#include <iostream>

int main(int argc, char** argv) {
    return versionlib::Run(argc, argv, std::cout, std::cerr);
}
