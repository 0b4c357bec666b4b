#include "SFSE/Logger.h"

#include "DebuggerSink.h"
#include "SFSE/Windows/Process.h"
#include "SharedFileSink.h"
#include "main/PluginInfo.h"

#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace SFSE::log {
namespace {

spdlog::level::level_enum to_library_level(Level level) {
    return static_cast<spdlog::level::level_enum>(level);
}

spdlog::source_loc to_library_location(const SourceLocation& location) {
    return {location.file, location.line, location.function};
}

// The sink over the real debugger calls.
spdlog::sink_ptr make_debugger_sink() {
    return std::make_shared<detail::DebuggerSinkMt>([] { return windows::debugger_attached(); },
                                                    [](const char* text) { windows::debugger_output(text); });
}

// The library's own handler writes to the standard error stream, which a game has nowhere; a debugger sees
// this. The file sink reports a run of failed writes once.
void report_sink_failure(const std::string& failure) {
    windows::debugger_output(fmt::format("{} log: {}\n", EVTPlugin::kName, failure).c_str());
}

} // namespace

namespace detail {

bool enabled(Level level) noexcept {
    return spdlog::default_logger_raw()->should_log(to_library_level(level));
}

void write(Level level, const SourceLocation& location, std::string_view message) noexcept {
    spdlog::default_logger_raw()->log(to_library_location(location), to_library_level(level), message);
}

void write_format_failure(Level level, const SourceLocation& location,
                          const std::exception& failure) noexcept {
    try {
        write(level, location, fmt::format("[failed to format a log record: {}]", failure.what()));
    } catch (...) {
    }
}

void write_current_exception(const FailureNotice& notice, const SourceLocation& location) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& failure) {
            write(notice.level, location, fmt::format("{}: {}", notice.stopped, failure.what()));
        } catch (...) {
            write(notice.level, location, notice.unknown);
        }
    } catch (...) {
        // Formatting the reason failed too; the unknown notice needs no formatting.
        write(notice.level, location, notice.unknown);
    }
}

} // namespace detail

std::optional<std::filesystem::path> log_directory() {
    const auto documents = windows::documents_folder();
    if (!documents) {
        emit(Level::error, "failed to get known folder path");
        return std::nullopt;
    }
    return *documents / L"My Games\\Starfield\\SFSE\\Logs";
}

void start_logging() noexcept {
    // Without a log file this run, the records go on to the library's default logger.
    static constexpr FailureNotice notice{Level::error, "failed to open the log file",
                                          "failed to open the log file"};
    run_guarded(notice, [] {
        const auto folder = log_directory();
        if (!folder) {
            return;
        }
        // Named after the plugin as the build names it, not after its DLL, so that a renamed copy writes the
        // same file.
        const std::filesystem::path file = *folder / fmt::format("{}.log", EVTPlugin::kName);
        auto fileSink = std::make_shared<detail::SharedFileSink>(file);
        auto logger = std::make_shared<spdlog::logger>(
            "Global", spdlog::sinks_init_list{std::move(fileSink), make_debugger_sink()});
        logger->set_error_handler(&report_sink_failure);
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
        spdlog::set_default_logger(std::move(logger));
        spdlog::set_pattern("[%T.%e] [%=5t] [%L] %v", spdlog::pattern_time_type::local);
    });
}

} // namespace SFSE::log
