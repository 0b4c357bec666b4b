// The main of every Windows test program. GoogleTest built with MinGW catches no structured exception, so a
// crash would reach Wine's debugger, and the status the program then ends with depends on the program: here
// a crash on any thread ends it at once with the exception's code, after a line naming the exception.

#include "CrashExit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    EVTCrash::EndOnUnhandledException();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
