#include "SettingsWatcher.h"

#include "CapturedLog.h"
#include "Settings.h"
#include "TempFolder.h"

#include <atomic>
#include <cstdlib>
#include <new>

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

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

using EVTSettings::SettingsFileStamp;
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
    std::optional<std::string> read() override {
        ++reads;
        return readable ? std::optional<std::string>(content) : std::nullopt;
    }

    std::optional<SettingsFileStamp> current = SettingsFileStamp{100, 10};
    std::string content;
    bool readable = true;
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

TEST(SettingsWatcher, LooksAtMostOnceASecondAndReadsTheFileOnlyWhenItChanged) {
    struct Step {
        int at;
        std::optional<SettingsFileStamp> stamp;
        int stamps;
        int reads;
    };
    const Step steps[] = {
        {999, SettingsFileStamp{101, 10}, 1, 0}, // not due yet: the stamp taken at the start is all
        {1000, SettingsFileStamp{101, 10}, 2, 1}, {1999, SettingsFileStamp{101, 10}, 2, 1},
        {2000, SettingsFileStamp{101, 10}, 3, 1}, // unchanged
        {3500, SettingsFileStamp{101, 11}, 4, 2}, // written within the same tick of the clock, longer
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

TEST(SettingsWatcher, AGoneOrUnreadableFileKeepsTheSettingsInForceWithOneLineEach) {
    ScriptedSettings file;
    file.content = File(60);
    const CapturedLog log;
    SettingsWatcher watcher(file, At(0));
    file.current = SettingsFileStamp{101, 10};
    watcher.look(At(1000));

    file.current.reset();
    watcher.look(At(2000));
    watcher.look(At(3000));
    file.current = SettingsFileStamp{102, 12};
    file.readable = false;
    watcher.look(At(4000));
    watcher.look(At(5000));
    EXPECT_EQ(file.reads, 3);
    EXPECT_EQ(EVTSettings::boostpackLowValue, 60.0f);
    EXPECT_EQ(EVTSettings::sleepTime, 20);

    file.readable = true;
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

TEST(SettingsWatcher, LooksAtTheFileOnDiskWithoutAllocatingAndSeesItChange) {
    const EVTTest::TempFolder game;
    const std::filesystem::path settings =
        std::filesystem::path("Data") / "SFSE" / "Plugins" / "Everthrust.ini";
    game.write(settings, File(60));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(game.path());
    const CapturedLog log;

    SettingsWatcher watcher(EVTSettings::SettingsFileOnDisk(), At(0));
    const long before = allocations;
    watcher.look(At(500));
    watcher.look(At(1000));
    const long during = allocations - before;
    // Longer, since the file system's clock may not have moved since the first write.
    game.write(settings, File(125));
    watcher.look(At(2000));
    std::filesystem::current_path(previous);

    EXPECT_EQ(during, 0);
    EXPECT_EQ(log.lines(), ReadAgainLines(125));
}

} // namespace
