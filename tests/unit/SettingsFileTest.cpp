#include "SettingsFile.h"

#include "SFSE/Windows/UniqueResource.h"
#include "TempFolder.h"
#include "WindowsInclude.h"

#include <optional>

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

using EVTSettings::SettingsFileOpening;
using Outcome = EVTSettings::SettingsFileRead::Outcome;

// What a read of the file finds: whole up to the size limit, refused above it, and while denying writers, not
// read as long as another program has the file open for writing.
TEST(ReadSettingsFile, ReadsUpToTheSizeLimitAndNotWhileAWriterHasTheFileOpen) {
    const EVTTest::TempFolder folder;
    const std::string limit(EVTSettings::kSettingsFileSizeLimit, ';');
    const struct Case {
        const char* name;
        std::optional<std::string> content; // none: no file
        bool heldByWriter;
        SettingsFileOpening opening;
        Outcome outcome;
        std::uint64_t size;
    } cases[] = {
        {"small.ini", "[General]\n", false, SettingsFileOpening::denying_writers, Outcome::read, 10},
        {"limit.ini", limit, false, SettingsFileOpening::shared, Outcome::read, limit.size()},
        {"above.ini", limit + "\n", false, SettingsFileOpening::shared, Outcome::too_large, limit.size() + 1},
        {"absent.ini", std::nullopt, false, SettingsFileOpening::shared, Outcome::missing, 0},
        {"written.ini", "[Gen", true, SettingsFileOpening::denying_writers, Outcome::being_written, 0},
        // At load the file is shared as every reader shares it.
        {"shared.ini", "[Gen", true, SettingsFileOpening::shared, Outcome::read, 4},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = folder.path() / c.name;
        if (c.content) {
            folder.write(c.name, *c.content);
        }
        // As an editor holds it between two pieces of a save: open for writing, sharing reading and writing.
        const SFSE::windows::UniqueHandle writer(
            c.heldByWriter ? CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                           : INVALID_HANDLE_VALUE);
        ASSERT_EQ(static_cast<bool>(writer), c.heldByWriter) << c.name;
        const auto file = EVTSettings::ReadSettingsFile(path.wstring(), c.opening);
        EXPECT_EQ(file.outcome, c.outcome) << c.name;
        EXPECT_EQ(file.size, c.size) << c.name;
        EXPECT_EQ(file.bytes.size(), c.outcome == Outcome::read ? c.size : 0) << c.name;
    }
}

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
    const auto file = EVTSettings::ReadSettingsFile(name, EVTSettings::SettingsFileOpening::shared);
    writer.join();

    ASSERT_TRUE(delivered);
    EXPECT_EQ(file.outcome, EVTSettings::SettingsFileRead::Outcome::unreadable) << file.bytes;
    EXPECT_EQ(file.bytes, "");
}

} // namespace
