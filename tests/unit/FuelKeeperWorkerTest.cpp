#include "FuelKeeper.h"

#include "AddressLibraryLoadSupport.h"
#include "CapturedLog.h"
#include "WindowsInclude.h"

#include <gtest/gtest.h>

namespace {

using namespace EVTTest::address_library_load;

TEST(FuelKeeperWorker, AnAddressLibraryErrorEndsTheWorkerNotTheGame) {
    const GameProcess process;
    const PlatformModule steam("steam_api64");
    const EVTTest::CapturedLog log;
    const std::filesystem::path previous = std::filesystem::current_path();
    // Under Wine a pipe folder can be the current folder; the file test there fails with "bad device type".
    if (!SetCurrentDirectoryW(LR"(\\.\pipe\)")) {
        GTEST_SKIP() << "the pipe folder cannot be the current folder here";
    }
    const unsigned long exitCode = EVTProcess::BoostpackThread(nullptr);
    std::filesystem::current_path(previous);

    EXPECT_EQ(exitCode, 1u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[I] Fuel keeper stopped: ", 0), 0u) << lines[0];
}

} // namespace
