#include "SFSE/Logger.h"

#include "SFSE/DebuggerSink.h"
#include "SFSE/PluginVersionData.h"
#include "WindowsInclude.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include <shlobj.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

namespace SFSE::log {
namespace {

spdlog::level::level_enum ToLibraryLevel(Level level) {
    return static_cast<spdlog::level::level_enum>(level);
}

spdlog::source_loc ToLibraryLocation(const SourceLocation& location) {
    return {location.file, location.line, location.function};
}

// CoTaskMemFree owns what SHGetKnownFolderPath hands out, success or not.
struct TaskMemory {
    PWSTR text = nullptr;
    TaskMemory() = default;
    TaskMemory(const TaskMemory&) = delete;
    TaskMemory& operator=(const TaskMemory&) = delete;
    ~TaskMemory() { CoTaskMemFree(text); }
};

// The file sink takes narrow names in the code page of the file functions; a path without an exact narrow
// form has none.
std::optional<std::string> NarrowFileName(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const UINT codePage = AreFileApisANSI() ? GetACP() : GetOEMCP();
    // A UTF-8 system code page takes no best-fit flag and no default character; it has a form for every path.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int wideLength = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    BOOL* const lossyOut = utf8 ? nullptr : &lossy;
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), wideLength, nullptr, 0, nullptr, lossyOut);
    if (length == 0 || lossy) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), wideLength, narrow.data(), length, nullptr,
                            lossyOut) == 0 ||
        lossy) {
        return std::nullopt;
    }
    return narrow;
}

std::string OwnPluginName() {
    const PluginVersionData* record = OwnVersionRecord();
    if (record == nullptr) {
        return {};
    }
    return std::string(record->pluginName, strnlen(record->pluginName, sizeof(record->pluginName)));
}

} // namespace

namespace detail {

bool enabled(Level level) noexcept {
    return spdlog::default_logger_raw()->should_log(ToLibraryLevel(level));
}

void write(Level level, const SourceLocation& location, std::string_view message) noexcept {
    spdlog::default_logger_raw()->log(ToLibraryLocation(location), ToLibraryLevel(level), message);
}

void write_format_failure(Level level, const SourceLocation& location,
                          const std::exception& failure) noexcept {
    try {
        write(level, location, fmt::format("[failed to format a log record: {}]", failure.what()));
    } catch (...) {
    }
}

spdlog::sink_ptr MakeDebuggerSink() {
    return std::make_shared<DebuggerSinkMt>([] { return IsDebuggerPresent() != FALSE; },
                                            [](const char* text) { OutputDebugStringA(text); });
}

} // namespace detail

std::optional<std::filesystem::path> log_directory() {
    TaskMemory folder;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &folder.text);
    if (result != S_OK || folder.text == nullptr) {
        emit(Level::error, "failed to get known folder path");
        return std::nullopt;
    }
    return std::filesystem::path(folder.text) / L"My Games\\Starfield\\SFSE\\Logs";
}

void start_logging() noexcept {
    try {
        const auto folder = log_directory();
        if (!folder) {
            return;
        }
        const std::filesystem::path file = *folder / fmt::format("{}.log", OwnPluginName());
        const auto narrow = NarrowFileName(file);
        if (!narrow) {
            emit(Level::error, "the log file path has no form in the system code page");
            return;
        }

        auto fileSink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(*narrow, true);
        auto logger = std::make_shared<spdlog::logger>(
            "Global", spdlog::sinks_init_list{std::move(fileSink), detail::MakeDebuggerSink()});
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
        spdlog::set_default_logger(std::move(logger));
        spdlog::set_pattern("[%T.%e] [%=5t] [%L] %v", spdlog::pattern_time_type::local);
    } catch (const std::exception& failure) {
        // No log file this run; the records go on to the library's default logger, which says why first.
        emit(Level::error, "failed to open the log file: {}", failure.what());
    } catch (...) {
        emit(Level::error, "failed to open the log file");
    }
}

} // namespace SFSE::log
