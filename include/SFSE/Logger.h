#pragma once

#include "SFSE/SourceLocation.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace SFSE::log {

enum class Level : int { trace = 0, debug = 1, info = 2, warning = 3, error = 4, critical = 5, off = 6 };

namespace detail {

// Whether the current default logger would write a record of this level.
bool enabled(Level level) noexcept;

// Hands a finished message to the default logger of the moment; never throws.
void write(Level level, const SourceLocation& location, std::string_view message) noexcept;

void write_format_failure(Level level, const SourceLocation& location,
                          const std::exception& failure) noexcept;

// A checked format string that also remembers the call site it was written at.
template <class... Args> struct FormatAt {
    template <class Text,
              std::enable_if_t<std::is_constructible_v<fmt::format_string<Args...>, const Text&>, int> = 0>
    FMT_CONSTEVAL FormatAt(const Text& text, SourceLocation where = SourceLocation::current())
        : format(text), location(where) {}

    fmt::format_string<Args...> format;
    SourceLocation location;
};

} // namespace detail

// Writes one record; records below the logger's level are dropped before their message is formatted.
template <class... Args>
void emit(Level level, detail::FormatAt<std::type_identity_t<Args>...> format, Args&&... args) noexcept {
    if (!detail::enabled(level)) {
        return;
    }
    try {
        detail::write(level, format.location, fmt::format(format.format, std::forward<Args>(args)...));
    } catch (const std::exception& failure) {
        detail::write_format_failure(level, format.location, failure);
    }
}

// What a guarded boundary logs when the work behind it throws: "<stopped>: <reason>", or `unknown` when the
// exception carries no reason.
struct FailureNotice {
    Level level;
    std::string_view stopped;
    std::string_view unknown;
};

namespace detail {

// Logs the exception being handled; called only inside a catch block.
void write_current_exception(const FailureNotice& notice, const SourceLocation& location) noexcept;

} // namespace detail

// Runs the work at an edge to a caller that is no C++ code (the host, a thread's start), which nothing may be
// thrown into: an exception ends the work and is logged as the notice says. Returns whether the work
// finished.
template <class Work>
bool run_guarded(const FailureNotice& notice, Work&& work,
                 SourceLocation location = SourceLocation::current()) noexcept {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        detail::write_current_exception(notice, location);
        return false;
    }
}

// "<Documents>\My Games\Starfield\SFSE\Logs", or no value when Windows does not report the folder.
[[nodiscard]] std::optional<std::filesystem::path> log_directory();

// Opens the plugin's log file and makes the logger "Global" the default. Never throws.
void start_logging() noexcept;

} // namespace SFSE::log
