#include "CommandLine.h"

#include <iostream>

int main(int argc, char** argv) {
    return EVTVersionlib::Run(argc, argv, std::cout, std::cerr);
}
