// The probes' program: each test writes through a pointer, on its own thread or on a second one that it waits
// for. The pointer is null in the probes that crash and valid in their controls. It is read through a
// volatile variable, so the compiler cannot see which, and the write is volatile, so the compiler keeps it.
// The program links nothing but GoogleTest and its main, so no USER32: under Wine's debugger alone, such a
// program ended with status 0 after a crash on either thread.

#include <thread>

#include <gtest/gtest.h>

namespace {

volatile int target = 0;

volatile int* PointerTo(bool null) {
    volatile int* volatile pointer = null ? nullptr : &target;
    return pointer;
}

void WriteOnThisThread(bool null) {
    *PointerTo(null) = 1;
}

void WriteOnASecondThread(bool null) {
    std::thread second([null] { *PointerTo(null) = 2; });
    second.join();
}

TEST(CrashProbe, WritesThroughANullPointer) {
    WriteOnThisThread(true);
}

TEST(CrashProbe, WritesThroughAValidPointer) {
    WriteOnThisThread(false);
    EXPECT_EQ(target, 1);
}

TEST(CrashProbe, ASecondThreadWritesThroughANullPointer) {
    WriteOnASecondThread(true);
}

TEST(CrashProbe, ASecondThreadWritesThroughAValidPointer) {
    WriteOnASecondThread(false);
    EXPECT_EQ(target, 2);
}

} // namespace
