#include "SettingsFile.h"

#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A pipe stands for a file whose read fails part-way, as on a network share that drops: its reader gets the
// start of a settings file, then its next read fails.
TEST(ReadSettingsFile, AReadThatFailsPartWayGivesNothing) {
    const std::wstring name =
        L"\\\\.\\pipe\\everthrust-settings-read-" + std::to_wstring(GetCurrentProcessId());
    const SFSE::windows::UniqueHandle pipe(
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(pipe);
    const std::string start = "[General]\niSleepTime = 20\n[Boostpack]\nfLowValue = 7";
    bool delivered = false;
    std::thread writer([&] {
        // A write fails with "listening" until the reader has opened the pipe; give up after five seconds.
        DWORD written = 0;
        for (int tries = 0; tries < 5000; ++tries) {
            if (WriteFile(pipe.get(), start.data(), static_cast<DWORD>(start.size()), &written, nullptr)) {
                break;
            }
            Sleep(1);
        }
        // Waits until the reader has taken every byte; the disconnection then fails its next read.
        delivered = written == start.size() && FlushFileBuffers(pipe.get());
        DisconnectNamedPipe(pipe.get());
    });
    const auto bytes = EVTSettings::ReadSettingsFile(name);
    writer.join();

    ASSERT_TRUE(delivered);
    EXPECT_FALSE(bytes.has_value()) << *bytes;
}

} // namespace
