/*
 * Starts a program with its output sent into a pipe and waits for it under a time limit. A second
 * thread empties the pipe meanwhile, because a child that fills it would block and never end. The
 * two threads share the result's output and two atomic flags: the caller signals that the process
 * has ended, the reader signals that it gave up on a pipe still held open.
 */
#include "ChildProcess.h"

#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace EVTTest {
namespace {

using Handle = SFSE::windows::UniqueHandle;

// Quotes an argument even when it has no spaces, so an empty one still reaches the child.
std::wstring Quote(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    for (const wchar_t c : argument) {
        if (c == L'"') {
            quoted += L'\\';
        }
        quoted += c;
    }
    return quoted + L"\"";
}

} // namespace

ChildResult RunChild(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                     const std::filesystem::path& workingFolder, std::chrono::milliseconds timeout) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    Handle reader(readEnd);
    Handle writer(writeEnd);
    // Only the write end is meant for the child; the pipe was created with both ends inheritable.
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine = Quote(program.native());
    for (const auto& argument : arguments) {
        commandLine += L' ' + Quote(argument);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        workingFolder.c_str(), &startup, &info)) {
        throw std::runtime_error("cannot start " + program.string());
    }
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    // The child holds its own copy by now. While this one stayed open, PeekNamedPipe would not
    // fail at the end of output and the reader would wait out its grace period.
    writer.reset();

    ChildResult result;
    std::atomic<bool> ended{false};
    std::atomic<bool> outputLeftOpen{false};
    // Polls instead of blocking in ReadFile: a process the child started (a debugger, say) may hold the pipe
    // open after the child has ended, and the run must still end.
    std::thread drain([&] {
        char chunk[4096];
        std::chrono::steady_clock::time_point endedAt{};
        for (;;) {
            DWORD available = 0;
            if (!PeekNamedPipe(reader.get(), nullptr, 0, nullptr, &available, nullptr)) {
                return; // every writer has closed its end
            }
            DWORD read = 0;
            if (available > 0) {
                if (!ReadFile(reader.get(), chunk, std::min<DWORD>(available, sizeof(chunk)), &read,
                              nullptr)) {
                    return;
                }
                result.output.append(chunk, read);
                continue;
            }
            // The five seconds run from the first empty poll after the end; a default time point
            // means the clock has not started.
            if (ended) {
                const auto now = std::chrono::steady_clock::now();
                if (endedAt == std::chrono::steady_clock::time_point{}) {
                    endedAt = now;
                } else if (now - endedAt > std::chrono::seconds(5)) {
                    outputLeftOpen = true;
                    return;
                }
            }
            Sleep(5);
        }
    });
    if (WaitForSingleObject(process.get(), static_cast<DWORD>(timeout.count())) == WAIT_TIMEOUT) {
        result.timedOut = true;
        TerminateProcess(process.get(), 0xDEAD);
        // TerminateProcess returns before the process is gone, and the exit code is final only
        // after this wait.
        WaitForSingleObject(process.get(), INFINITE);
    }
    ended = true;
    // The reader appends to result.output, so nothing here may touch it before the join.
    drain.join();
    if (outputLeftOpen) {
        result.timedOut = true;
        result.output += "\n[the child's output was still open 5 seconds after it ended]\n";
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    result.exitCode = code;
    return result;
}

} // namespace EVTTest
