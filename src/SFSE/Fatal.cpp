/*
 * Ends the process over an error the plugin cannot go on from, and converts text between UTF-8 and
 * wide form. The message is turned into box text with its source position, logged as critical,
 * shown under the plugin's file name, and the process then ends with exit code 1.
 */
#include "SFSE/Fatal.h"

#include "SFSE/Logger.h"
#include "SFSE/Windows/Modules.h"
#include "SFSE/Windows/Process.h"
#include "SFSE/Windows/TextEncoding.h"

namespace SFSE {
namespace {

// The plugin's own file name, without folders; empty when Windows cannot tell it.
std::wstring own_file_name() {
    const std::wstring path = windows::own_module_file_name().value_or(std::wstring());
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Formatting, shortening the file name and converting can each fail; an exception and a conversion
// without a value both lead to the fixed text, so the box still has something to show.
std::wstring box_text(std::string_view message, const log::SourceLocation& location) {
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

// Nothing may escape from here, as an exception leaving a noexcept function terminates the program
// before the box is shown. A title that cannot be built stays empty.
void report_fatal(std::string_view message, log::SourceLocation location) noexcept {
    const std::wstring text = box_text(message, location);
    std::wstring title;
    try {
        title = own_file_name();
    } catch (...) {
    }

    // Logged before the box and the end of the process, so the record does not depend on either.
    log::detail::write(log::Level::critical, location, message);

    windows::show_message(text, title);
    windows::end_process(1);
}

std::optional<std::wstring> utf8_to_wide(std::string_view text) {
    return windows::to_wide(text, windows::Encoding::utf8);
}

std::optional<std::string> wide_to_utf8(std::wstring_view text) {
    return windows::to_narrow(text, windows::Encoding::utf8);
}

} // namespace SFSE
