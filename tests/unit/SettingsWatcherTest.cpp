#include "SettingsWatcher.h"

#include "CapturedLog.h"
#include "SFSE/Windows/UniqueResource.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "TempFolder.h"
#include "WindowsInclude.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

#include <gtest/gtest.h>

// Counts every allocation of this test program, so a test can show that a look allocates nothing.
namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

// The replaced new and delete pair over malloc and free. GCC, inlining a delete into a test but not the new,
// takes the free for a mismatch with the standard new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using EVTSettings::SettingsFileStamp;
using Outcome = EVTSettings::SettingsFileRead::Outcome;
using EVTSettings::SettingsWatcher;
using EVTTest::CapturedLog;
using Clock = SettingsWatcher::Clock;
using Lines = std::vector<std::string>;

Clock::time_point At(int milliseconds) {
    return Clock::time_point(std::chrono::milliseconds(milliseconds));
}

// A settings file whose stamp, content and readability the test sets.
class ScriptedSettings final : public EVTSettings::SettingsSource {
public:
    std::optional<SettingsFileStamp> stamp() override {
        ++stamps;
        return current;
    }
    EVTSettings::SettingsFileRead read() override {
        ++reads;
        EVTSettings::SettingsFileRead file;
        file.outcome = outcome;
        if (outcome != Outcome::read) {
            file.size = current ? current->size : 0;
            return file;
        }
        if (readSeesOnly) {
            // A save in progress: the read gets what is written so far, and the save ends as the read does.
            file.bytes = std::exchange(*readSeesOnly, {});
            readSeesOnly.reset();
            current = SettingsFileStamp{current->lastWrite + 1, content.size()};
            return file;
        }
        file.bytes = content;
        return file;
    }

    std::optional<SettingsFileStamp> current = SettingsFileStamp{100, 10};
    std::string content;
    Outcome outcome = Outcome::read;
    // Set for the next read to catch a save of `content` half-way, with these bytes written.
    std::optional<std::string> readSeesOnly;
    int stamps = 0;
    int reads = 0;
};

std::string File(int threshold) {
    return "[General]\niSleepTime = 20\n[Boostpack]\nbEnabled = false\nfLowValue = " +
           std::to_string(threshold) + "\n[Spaceship]\nbEnabled = true\nfLowValue = 0.5\n";
}

Lines ReadAgainLines(int threshold) {
    return {"[I] Settings file changed, read again",
            "[I] Int value [General]iSleepTime is 20",
            "[I] Bool value [Boostpack]bEnabled is false",
            "[I] Float value [Boostpack]fLowValue is " + std::to_string(threshold),
            "[I] Bool value [Spaceship]bEnabled is true",
            "[I] Float value [Spaceship]fLowValue is 0.5"};
}

TEST(SettingsWatcher, LooksTwiceASecondAndReadsAChangedFileOnlyOnceItsStampHeld) {
    struct Step {
        int at;
        std::optional<SettingsFileStamp> stamp;
        int stamps;
        int reads;
    };
    const Step steps[] = {
        {499, SettingsFileStamp{101, 10}, 1, 0}, // not due yet: the stamp taken at the start is all
        {500, SettingsFileStamp{101, 10}, 2, 0}, // changed, but perhaps still being written
        {899, SettingsFileStamp{101, 10}, 2, 0},
        {900, SettingsFileStamp{101, 10}, 4,
         1}, // held for the settle time: read, the stamp taken again after
        {1400, SettingsFileStamp{101, 10}, 5, 1}, // unchanged
        {1900, SettingsFileStamp{101, 11}, 6, 1}, // written within the same tick of the clock, longer
        {2300, SettingsFileStamp{102, 20}, 7, 1}, // written again before it held: it settles anew
        {2699, SettingsFileStamp{102, 20}, 7, 1},
        {2700, SettingsFileStamp{102, 20}, 9, 2},
    };
    ScriptedSettings file;
    file.content = File(60);
    const CapturedLog log;
    SettingsWatcher watcher(file, At(0));
    for (const Step& step : steps) {
        file.current = step.stamp;
        watcher.look(At(step.at));
        EXPECT_EQ(file.stamps, step.stamps) << step.at;
        EXPECT_EQ(file.reads, step.reads) << step.at;
    }
    Lines expected = ReadAgainLines(60);
    const Lines again = expected;
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(EVTSettings::sleepTime, 20);
    EXPECT_FALSE(EVTSettings::boostpackEnabled);
    EXPECT_EQ(EVTSettings::boostpackLowValue, 60.0f);
    EXPECT_EQ(EVTSettings::spaceshipLowValue, 0.5f);
}

TEST(SettingsWatcher, TellsWhenItsNextLookIsDue) {
    ScriptedSettings file;
    SettingsWatcher watcher(file, At(0));
    EXPECT_EQ(watcher.look(At(100)), At(500));  // not due
    EXPECT_EQ(watcher.look(At(520)), At(1020)); // unchanged: the next look an interval later
    file.current = SettingsFileStamp{101, 10};
    EXPECT_EQ(watcher.look(At(1030)), At(1430)); // changed: as soon as the stamp may have held
    EXPECT_EQ(watcher.look(At(1200)), At(1430));
}

TEST(SettingsWatcher, ASaveCaughtWhileTheFileIsReadIsNotAppliedButReadAgainOnceItHolds) {
    ScriptedSettings file;
    file.content = File(70);
    // The bytes read end in the middle of "fLowValue = 70", after the 7.
    file.readSeesOnly = file.content.substr(0, file.content.find("= 70") + 3);
    const CapturedLog log;
    SettingsWatcher watcher(file, At(0));
    file.current = SettingsFileStamp{101, 5};
    watcher.look(At(500));
    watcher.look(At(900));
    EXPECT_EQ(file.reads, 1);
    EXPECT_EQ(log.lines(), Lines{});

    watcher.look(At(1299)); // the stamp the save left has not held yet
    EXPECT_EQ(file.reads, 1);
    watcher.look(At(1300));
    EXPECT_EQ(file.reads, 2);
    EXPECT_EQ(log.lines(), ReadAgainLines(70));
    EXPECT_EQ(EVTSettings::boostpackLowValue, 70.0f);
}

TEST(SettingsWatcher, AGoneOrUnreadableFileKeepsTheSettingsInForceWithOneLineEach) {
    ScriptedSettings file;
    file.content = File(60);
    const CapturedLog log;
    SettingsWatcher watcher(file, At(0));
    file.current = SettingsFileStamp{101, 10};
    watcher.look(At(1000));
    watcher.look(At(1400));

    // Gone long enough to be more than a save's moment between a removal and a rename, and then for many
    // more looks: it is said once.
    file.current.reset();
    for (int at = 2000; at < 4000; at += 500) {
        watcher.look(At(at));
    }
    file.current = SettingsFileStamp{102, 12};
    file.outcome = Outcome::unreadable;
    watcher.look(At(4000));
    watcher.look(At(4400));
    watcher.look(At(5000));
    EXPECT_EQ(file.reads, 3);
    EXPECT_EQ(EVTSettings::boostpackLowValue, 60.0f);
    EXPECT_EQ(EVTSettings::sleepTime, 20);

    file.outcome = Outcome::read;
    file.content = File(70);
    watcher.look(At(6000));
    Lines expected = ReadAgainLines(60);
    expected.push_back("[I] Settings file gone, the settings in force are kept");
    expected.push_back("[I] Settings file changed but cannot be read, the settings in force are kept");
    const Lines last = ReadAgainLines(70);
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(EVTSettings::boostpackLowValue, 70.0f);
}

// A save of a slow writer seen at every look: a file that another program has open for writing is not read,
// one that is empty or whose last line has no line end waits for the long hold, and a setting that a file
// read lacks keeps the value in force. Nothing that stood in no save is applied.
TEST(SettingsWatcher, AppliesNothingOfASaveThatIsNotWholeAndKeepsWhatAFileLacks) {
    ScriptedSettings file;
    file.content = File(60);
    SettingsWatcher watcher(file, At(0));
    file.current = SettingsFileStamp{101, 10};
    watcher.look(At(500));
    watcher.look(At(900));
    ASSERT_FALSE(EVTSettings::boostpackEnabled);
    const CapturedLog log;

    struct Step {
        int at;
        SettingsFileStamp stamp;
        std::string content;
        Outcome outcome;
        int reads; // since the first step
    };
    const std::string whole = "[Boostpack]\nbEnabled = true\nfLowValue = 30\n";
    const Step steps[] = {
        // Truncated by a writer that keeps it open: refused, and tried again soon.
        {1400, {102, 0}, "", Outcome::being_written, 0},
        {1800, {102, 0}, "", Outcome::being_written, 1},
        {2050, {102, 0}, "", Outcome::being_written, 2},
        // Closed, empty: waits for the long hold.
        {2300, {103, 0}, "", Outcome::read, 2},
        {2700, {103, 0}, "", Outcome::read, 3},
        {5299, {103, 0}, "", Outcome::read, 3},
        // Cut in the middle of "bEnabled = true", 2 s later: the last line has no line end.
        {5300, {104, 20}, whole.substr(0, 20), Outcome::read, 3},
        {5700, {104, 20}, whole.substr(0, 20), Outcome::read, 4},
        {8299, {104, 20}, whole.substr(0, 20), Outcome::read, 4},
    };
    const int readsBefore = file.reads;
    for (const Step& step : steps) {
        file.current = step.stamp;
        file.content = step.content;
        file.outcome = step.outcome;
        watcher.look(At(step.at));
        EXPECT_EQ(file.reads - readsBefore, step.reads) << step.at;
    }
    EXPECT_EQ(log.lines(), Lines{});
    EXPECT_FALSE(EVTSettings::boostpackEnabled);
    EXPECT_EQ(EVTSettings::boostpackLowValue, 60.0f);

    // Cut at a line end: what it holds stood in the save, and the rest keeps the value in force.
    file.current = SettingsFileStamp{105, 28};
    file.content = whole.substr(0, whole.find("fLowValue"));
    watcher.look(At(8300));
    watcher.look(At(8700));
    EXPECT_TRUE(EVTSettings::boostpackEnabled);
    EXPECT_EQ(EVTSettings::boostpackLowValue, 60.0f);
    EXPECT_EQ(EVTSettings::sleepTime, 20);
    EXPECT_EQ(log.lines(),
              (Lines{"[I] Settings file changed, read again",
                     "[I] [General]iSleepTime is not in the settings file, so the value in force is kept",
                     "[I] Int value [General]iSleepTime is 20", "[I] Bool value [Boostpack]bEnabled is true",
                     "[I] [Boostpack]fLowValue is not in the settings file, so the value in force is kept",
                     "[I] Float value [Boostpack]fLowValue is 60",
                     "[I] [Spaceship]bEnabled is not in the settings file, so the value in force is kept",
                     "[I] Bool value [Spaceship]bEnabled is true",
                     "[I] [Spaceship]fLowValue is not in the settings file, so the value in force is kept",
                     "[I] Float value [Spaceship]fLowValue is 0.5"}));

    // A file without a line end at its close is read once it has held for the long hold.
    file.current = SettingsFileStamp{106, 41};
    file.content = whole.substr(0, whole.size() - 1);
    watcher.look(At(9300));
    watcher.look(At(9700));
    EXPECT_EQ(EVTSettings::boostpackLowValue, 60.0f);
    watcher.look(At(12299));
    EXPECT_EQ(EVTSettings::boostpackLowValue, 60.0f);
    watcher.look(At(12300));
    EXPECT_EQ(EVTSettings::boostpackLowValue, 30.0f);
}

TEST(SettingsWatcher, SaysOnceWhyAChangedFileIsNotReadAndKeepsTheSettingsInForce) {
    ScriptedSettings file;
    file.content = File(60);
    const CapturedLog log;
    SettingsWatcher watcher(file, At(0));
    file.current = SettingsFileStamp{101, 2 * 1024 * 1024};
    file.outcome = Outcome::too_large;
    for (int at = 500; at < 3000; at += 500) {
        watcher.look(At(at));
    }
    // Held open for writing far longer than any save takes.
    file.current = SettingsFileStamp{102, 10};
    file.outcome = Outcome::being_written;
    for (int at = 3000; at < 7000; at += 250) {
        watcher.look(At(at));
    }
    EXPECT_EQ(EVTSettings::boostpackLowValue, 25.0f);
    EXPECT_EQ(
        log.lines(),
        (Lines{"[I] Settings file changed but is 2097152 bytes, larger than the limit of 1 MiB, so it is not "
               "read; the settings in force are kept",
               "[I] Settings file changed but another program still has it open for writing, the settings "
               "in force are kept until it is closed"}));
}

FILETIME LastWriteTime(const std::filesystem::path& file) {
    FILETIME time{};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
        time = data.ftLastWriteTime;
    }
    return time;
}

void SetLastWriteTime(const std::filesystem::path& file, const FILETIME& time) {
    const SFSE::windows::UniqueHandle handle(CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES,
                                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    SetFileTime(handle.get(), nullptr, nullptr, &time);
}

TEST(SettingsWatcher, LooksAtTheFileOnDiskWithoutAllocatingAndSeesItChange) {
    const EVTTest::TempFolder game;
    const std::filesystem::path settings =
        std::filesystem::path("Data") / "SFSE" / "Plugins" / "Everthrust.ini";
    game.write(settings, File(60));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(game.path());
    const CapturedLog log;

    SettingsWatcher watcher(EVTSettings::SettingsFileOnDisk(), At(0));
    long before = allocations;
    watcher.look(At(500));
    watcher.look(At(1000));
    long during = allocations - before;
    // Longer, and with the write time it had, as a coarse clock (FAT32, exFAT, a network drive) leaves a
    // second save within its tick: the size tells the change.
    const FILETIME written = LastWriteTime(game.path() / settings);
    game.write(settings, File(125));
    SetLastWriteTime(game.path() / settings, written);
    const FILETIME restored = LastWriteTime(game.path() / settings);
    ASSERT_EQ(CompareFileTime(&written, &restored), 0);
    before = allocations;
    watcher.look(At(2000)); // sees the change and waits for it to hold
    during += allocations - before;
    watcher.look(At(2400));
    std::filesystem::current_path(previous);

    EXPECT_EQ(during, 0);
    EXPECT_EQ(log.lines(), ReadAgainLines(125));
}

} // namespace
