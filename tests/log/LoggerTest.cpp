#include "SFSE/Logger.h"
#include "DebuggerSink.h"
#include "SFSE/Fatal.h"
#include "SharedFileSink.h"

#include "GameFolder.h"
#include "ImportPatch.h"
#include "TempFolder.h"
#include "WindowsInclude.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

namespace {

using EVTTest::PluginLogFile;
using EVTTest::PluginLogMessages;
using Lines = std::vector<std::string>;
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

// The log's turn held by a thread of the test's own, as another program or another copy would hold it: the
// thread creates the named mutex taken (or takes the existing one) and holds it while the step runs, or, with
// no step, until the object ends.
class HeldTurn {
public:
    explicit HeldTurn(std::function<void()> whileHeld = {}) : step_(std::move(whileHeld)) {
        holder_ = std::thread([this] {
            const std::wstring name =
                SFSE::log::detail::SharedFileSink::lock_name(GetCurrentProcessId(), PluginLogFile());
            HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
            bool held = mutex != nullptr;
            if (held && GetLastError() == ERROR_ALREADY_EXISTS) {
                // The sink may hold the turn; one that keeps it fails the test through held() instead of
                // hanging it.
                const DWORD waited = WaitForSingleObject(mutex, 10'000);
                held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
            }
            held_ = held;
            SetEvent(ready_);
            if (step_) {
                step_();
            } else {
                WaitForSingleObject(done_, INFINITE);
            }
            if (held) {
                ReleaseMutex(mutex);
            }
            WaitForSingleObject(done_, INFINITE);
            CloseHandle(mutex);
        });
        WaitForSingleObject(ready_, INFINITE);
    }
    HeldTurn(const HeldTurn&) = delete;
    HeldTurn& operator=(const HeldTurn&) = delete;
    ~HeldTurn() {
        SetEvent(done_);
        holder_.join();
        CloseHandle(ready_);
        CloseHandle(done_);
    }

    bool held() const { return held_; }

private:
    std::function<void()> step_;
    HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> held_{false};
    std::thread holder_;
};

constexpr char kTurnNotice[] =
    "[W] The log's turn was not had within 1000 ms; this copy writes without it from now on";
constexpr int kLinesWhileHeld = 20;

// Logs the lines and tells how long that held the thread up.
std::chrono::steady_clock::duration EmitLines(const std::string& prefix) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= kLinesWhileHeld; ++i) {
        emit(Level::info, "{} {}", prefix, i);
    }
    return std::chrono::steady_clock::now() - start;
}

Lines Numbered(const std::string& prefix) {
    Lines lines;
    for (int i = 1; i <= kLinesWhileHeld; ++i) {
        lines.push_back("[I] " + prefix + " " + std::to_string(i));
    }
    return lines;
}

// A wait for each line would hold the thread up for kLinesWhileHeld seconds; one wait, about one.
void ExpectHeldUpAtMostOnce(std::chrono::steady_clock::duration heldUp) {
    EXPECT_LT(heldUp, SFSE::log::detail::SharedFileSink::kTurnLimit * (kLinesWhileHeld / 2));
}

TEST(Logger, ATurnHeldFromTheStartHoldsTheLogUpOnceAndTheLogSaysSo) {
    const auto file = PluginLogFile();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_NO_FATAL_FAILURE(WriteEarlierRun(file));
    HeldTurn turn;
    ASSERT_TRUE(turn.held());

    const auto start = std::chrono::steady_clock::now();
    SFSE::log::start_logging();
    ExpectHeldUpAtMostOnce(std::chrono::steady_clock::now() - start + EmitLines("line"));

    // Without the turn nothing tells whether this copy is the first, so it empties nothing.
    Lines expected = {"records of an earlier run", kTurnNotice};
    const Lines numbered = Numbered("line");
    expected.insert(expected.end(), numbered.begin(), numbered.end());
    EXPECT_EQ(PluginLogMessages(), expected) << ReadWholeFile(file);
}

TEST(Logger, ATurnHeldLaterHoldsTheLogUpOnceAndTheLogSaysSo) {
    SFSE::log::start_logging();
    emit(Level::info, "before");
    std::chrono::steady_clock::duration heldUp{};
    {
        HeldTurn turn;
        ASSERT_TRUE(turn.held());
        heldUp = EmitLines("held");
    }
    ExpectHeldUpAtMostOnce(heldUp + EmitLines("let go"));

    Lines expected = {"[I] before", kTurnNotice};
    for (const char* prefix : {"held", "let go"}) {
        const Lines numbered = Numbered(prefix);
        expected.insert(expected.end(), numbered.begin(), numbered.end());
    }
    EXPECT_EQ(PluginLogMessages(), expected) << ReadWholeFile(PluginLogFile());
}

// The first copy holds the turn from its start until it has emptied the file; a later copy that did not wait
// would write into a file that is still to be emptied.
TEST(Logger, ALaterCopyStartsOnlyOnceTheFirstHasEmptiedTheFile) {
    const auto file = PluginLogFile();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_NO_FATAL_FAILURE(WriteEarlierRun(file));
    std::atomic<bool> emptied{false};
    HeldTurn first([&] {
        // Long enough for a copy that does not wait to be through its start; well within the turn's limit.
        Sleep(150);
        if (FILE* fresh = _wfopen(file.c_str(), L"wb")) {
            std::fputs("[00:00:00.000] [  1  ] [I] first copy\r\n", fresh);
            std::fclose(fresh);
            emptied = true;
        }
    });
    ASSERT_TRUE(first.held());
    SFSE::log::start_logging();
    EXPECT_TRUE(emptied) << "the later copy started before the first had emptied the file";
    emit(Level::info, "later copy");
    EXPECT_EQ(PluginLogMessages(), (Lines{"[I] first copy", "[I] later copy"})) << ReadWholeFile(file);
}

BOOL WINAPI FailingWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
    if (written != nullptr) {
        *written = 0;
    }
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

Lines debuggerOutput;
void WINAPI CapturedDebuggerOutput(LPCSTR text) {
    debuggerOutput.emplace_back(text);
}

// A disk that is full fails every line: the failure is reported once, where a debugger sees it, and the first
// line that is written again tells how many were lost.
TEST(Logger, FailedWritesAreReportedOnceAndCountedInTheNextLineWritten) {
    SFSE::log::start_logging();
    emit(Level::info, "before");
    EVTTest::ImportPatch debugger(GetModuleHandleW(nullptr), "kernel32.dll", "OutputDebugStringA",
                                  reinterpret_cast<void*>(&CapturedDebuggerOutput));
    ASSERT_TRUE(debugger.active());
    {
        EVTTest::ImportPatch full(GetModuleHandleW(nullptr), "kernel32.dll", "WriteFile",
                                  reinterpret_cast<void*>(&FailingWriteFile));
        ASSERT_TRUE(full.active());
        for (int i = 1; i <= 3; ++i) {
            emit(Level::info, "lost {}", i);
        }
    }
    emit(Level::info, "after");
    emit(Level::info, "after again");

    EXPECT_EQ(PluginLogMessages(),
              (Lines{"[I] before", "[W] 3 log line(s) could not be written, error code 112", "[I] after",
                     "[I] after again"}))
        << ReadWholeFile(PluginLogFile());
    ASSERT_EQ(debuggerOutput.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        debuggerOutput[0], std::regex(R"(Everthrust log: cannot write to .*\\Everthrust\.log, error code 112)"
                                      R"( \[.*LoggerTest\.cpp\(\d+\)\]\n)")))
        << debuggerOutput[0];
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
