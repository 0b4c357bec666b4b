/*
 * Puts small process-wide Windows services behind plain functions, nearly all of them a direct
 * forward to the system. The folder lookup also has to manage memory that the shell allocates.
 */
#include "SFSE/Windows/Process.h"

#include "WindowsInclude.h"

#include <shlobj.h>

namespace SFSE::windows {
namespace {

// CoTaskMemFree owns what SHGetKnownFolderPath hands out, success or not.
struct TaskMemory {
    PWSTR text = nullptr;
    TaskMemory() = default;
    // A copy would free the same text twice.
    TaskMemory(const TaskMemory&) = delete;
    TaskMemory& operator=(const TaskMemory&) = delete;
    ~TaskMemory() { CoTaskMemFree(text); }
};

} // namespace

// The code is kept per thread and later system calls may overwrite it, so read it right after the
// failure.
std::uint32_t last_error() noexcept {
    return GetLastError();
}

std::uint32_t current_process_id() noexcept {
    return GetCurrentProcessId();
}

void pause_thread(std::uint32_t milliseconds) noexcept {
    Sleep(milliseconds);
}

std::optional<std::filesystem::path> documents_folder() {
    TaskMemory folder;
    if (SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &folder.text) != S_OK ||
        folder.text == nullptr) {
        return std::nullopt;
    }
    // The path copies the text before folder frees it on return.
    return std::filesystem::path(folder.text);
}

bool debugger_attached() noexcept {
    return IsDebuggerPresent() != FALSE;
}

void debugger_output(const char* text) noexcept {
    OutputDebugStringA(text);
}

void show_message(const std::wstring& text, const std::wstring& title) noexcept {
    MessageBoxW(nullptr, text.c_str(), title.empty() ? nullptr : title.c_str(), 0);
}

void end_process(std::uint32_t exitCode) noexcept {
    // Ends the process at once, without running exit handlers or DLL detach code.
    TerminateProcess(GetCurrentProcess(), exitCode);
    // Only reached if termination itself failed.
    ExitProcess(exitCode);
}

} // namespace SFSE::windows
