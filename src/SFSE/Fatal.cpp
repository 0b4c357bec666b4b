#include "SFSE/Fatal.h"

#include "SFSE/Logger.h"
#include "SFSE/OwnModule.h"
#include "SFSE/TextConversion.h"
#include "WindowsInclude.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <regex>

namespace SFSE {
namespace detail {

std::string shown_file_name(std::string_view path) {
    const std::string rendered = std::filesystem::path(std::string(path)).lexically_normal().generic_string();
    static const std::regex folder(R"((?:^|[\\\/])(?:include|src)[\\\/](.*)$)", std::regex::ECMAScript);
    std::smatch match;
    if (std::regex_search(rendered, match, folder)) {
        return match[1].str();
    }
    return rendered;
}

} // namespace detail
namespace {

// The plugin's own file name, without folders; empty when Windows cannot tell it.
std::wstring OwnFileName() {
    // Without its own module the query would name the game instead.
    const HMODULE module = detail::OwnModule();
    if (module == nullptr) {
        return {};
    }
    std::wstring path(260, L'\0');
    for (;;) {
        const DWORD room = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(module, path.data(), room);
        if (length == 0) {
            return {};
        }
        if (length < room) {
            path.resize(length);
            break;
        }
        if (path.size() > std::numeric_limits<DWORD>::max() / 2) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring BoxText(std::string_view message, const log::SourceLocation& location) {
    try {
        const std::string text =
            fmt::format("{}({}): {}", detail::shown_file_name(location.file), location.line, message);
        if (auto wide = utf8_to_wide(text)) {
            return std::move(*wide);
        }
    } catch (...) {
    }
    return L"<character encoding error>";
}

} // namespace

void report_fatal(std::string_view message, log::SourceLocation location) noexcept {
    const std::wstring text = BoxText(message, location);
    std::wstring title;
    try {
        title = OwnFileName();
    } catch (...) {
    }

    log::detail::write(log::Level::critical, location, message);

    MessageBoxW(nullptr, text.c_str(), title.empty() ? nullptr : title.c_str(), 0);
    TerminateProcess(GetCurrentProcess(), 1);
    ExitProcess(1);
}

} // namespace SFSE
