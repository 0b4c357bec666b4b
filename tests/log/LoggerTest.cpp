#include "SFSE/Logger.h"
#include "DebuggerSink.h"
#include "SFSE/Fatal.h"

#include "GameFolder.h"
#include "ImportPatch.h"
#include "TempFolder.h"
#include "WindowsInclude.h"

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

namespace {

using EVTTest::PluginLogFile;
using EVTTest::ReadWholeFile;
using SFSE::log::emit;
using SFSE::log::Level;

// The log as an earlier run of the game left it.
void WriteEarlierRun(const std::filesystem::path& file) {
    FILE* old = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(old, nullptr);
    std::fputs("records of an earlier run\r\n", old);
    std::fclose(old);
}

// "[%=5t]": the thread identifier centred in five columns, the smaller half of the padding on the left.
std::string CentredThreadId() {
    std::string id = std::to_string(GetCurrentThreadId());
    if (id.size() >= 5) {
        return id;
    }
    const std::size_t padding = 5 - id.size();
    return std::string(padding / 2, ' ') + id + std::string(padding - padding / 2, ' ');
}

TEST(Logger, WritesPatternedFlushedRecordsIntoAFreshFile) {
    const auto file = PluginLogFile();
    std::filesystem::remove_all(file.parent_path());
    SFSE::log::start_logging();
    ASSERT_TRUE(std::filesystem::exists(file)) << "missing folders are created";

    emit(Level::info, "Message listener registered");
    emit(Level::debug, "dropped {}", 1);
    emit(Level::trace, "dropped too");
    emit(Level::warning, "first line\nsecond line {}", 2);
    emit(Level::error, "code 0x{:08X}", 0xBEEFu);

    // Every record is flushed at once, so the file is complete while the logger is still open.
    const std::string log = ReadWholeFile(file);
    const std::string id = CentredThreadId();
    const std::string time = R"(\[\d\d:\d\d:\d\d\.\d\d\d\] )";
    const std::regex expected(time + R"(\[)" + id + R"(\] \[I\] Message listener registered\r\n)" + time +
                              R"(\[)" + id + R"(\] \[W\] first line\nsecond line 2\r\n)" + time + R"(\[)" +
                              id + R"(\] \[E\] code 0x0000BEEF\r\n)");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
    EXPECT_EQ(spdlog::default_logger()->name(), "Global");
}

TEST(Logger, EmptiesTheFileOfTheLastRun) {
    const auto file = PluginLogFile();
    std::filesystem::create_directories(file.parent_path());
    EVTTest::TempFolder scratch;
    ASSERT_NO_FATAL_FAILURE(WriteEarlierRun(file));
    SFSE::log::start_logging();
    emit(Level::info, "new run");
    const std::string log = ReadWholeFile(file);
    EXPECT_EQ(log.find("earlier run"), std::string::npos) << log;
    EXPECT_NE(log.find("[I] new run\r\n"), std::string::npos) << log;
}

// A later start in the same process stands for a further copy of the plugin: it adds to the file.
TEST(Logger, OnlyTheFirstStartInTheProcessEmptiesTheFile) {
    const auto file = PluginLogFile();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_NO_FATAL_FAILURE(WriteEarlierRun(file));
    SFSE::log::start_logging();
    emit(Level::info, "first copy");
    SFSE::log::start_logging();
    emit(Level::info, "second copy");
    const std::string log = ReadWholeFile(file);
    EXPECT_EQ(log.find("earlier run"), std::string::npos) << log;
    const auto first = log.find("] [I] first copy\r\n");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("] [I] second copy\r\n", first), std::string::npos) << log;
}

TEST(Logger, ALogFileThatCannotBeOpenedLeavesTheDefaultLoggerInPlace) {
    const auto file = PluginLogFile();
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file); // a folder where the file should be
    EXPECT_NO_THROW(SFSE::log::start_logging());
    EXPECT_NE(spdlog::default_logger()->name(), "Global");
    emit(Level::info, "still logging");
    std::filesystem::remove_all(file);
}

TEST(DebuggerSink, ChecksForADebuggerOnEveryRecord) {
    static bool attached = false;
    static std::vector<std::string> received;
    auto sink = std::make_shared<SFSE::log::detail::DebuggerSinkMt>(
        [] { return attached; }, [](const char* text) { received.emplace_back(text); });
    spdlog::logger logger("probe", sink);
    logger.set_pattern("%v");

    logger.info("before attaching");
    attached = true;
    logger.info("while attached");
    attached = false;
    logger.info("after detaching");

    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].substr(0, 14), "while attached");
}

// Reports, at the moment the box appears, whether the critical record is already in the file.
int WINAPI CheckLogAtBox(HWND, LPCWSTR, LPCWSTR, UINT) {
    const std::string log = ReadWholeFile(PluginLogFile());
    const bool present = log.find("] [C] address library gone\r\n") != std::string::npos;
    std::fprintf(stderr, present ? "critical record written before the box\n" : "no critical record:\n%s\n",
                 log.c_str());
    std::fflush(stderr);
    return IDOK;
}

void ReportAfterLogSetUp() {
    SFSE::log::start_logging();
    EVTTest::ImportPatch box(GetModuleHandleW(nullptr), "user32.dll", "MessageBoxW",
                             reinterpret_cast<void*>(&CheckLogAtBox));
    SFSE::report_fatal("address library gone");
}

TEST(LoggerDeathTest, FatalReportIsInTheFileBeforeTheBoxShows) {
    EXPECT_EXIT(ReportAfterLogSetUp(), testing::ExitedWithCode(1), "critical record written before the box");
}

} // namespace
