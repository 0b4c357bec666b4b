#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace SFSE::windows {

// The calling thread's last error code.
[[nodiscard]] std::uint32_t last_error() noexcept;

// The number of the calling process.
[[nodiscard]] std::uint32_t current_process_id() noexcept;

// Suspends the calling thread; 0 only gives up the rest of its time slice.
void pause_thread(std::uint32_t milliseconds) noexcept;

// The current user's Documents folder.
[[nodiscard]] std::optional<std::filesystem::path> documents_folder();

// Whether a debugger is attached to the process, and a line for it.
[[nodiscard]] bool debugger_attached() noexcept;
void debugger_output(const char* text) noexcept;

// Shows a message box and waits until the user closes it; an empty title leaves Windows its default.
void show_message(const std::wstring& text, const std::wstring& title) noexcept;

// Ends the process at once with the exit code, running no destructors and no other thread any further.
[[noreturn]] void end_process(std::uint32_t exitCode) noexcept;

} // namespace SFSE::windows
