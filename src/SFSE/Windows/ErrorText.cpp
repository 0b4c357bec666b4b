#include "SFSE/Windows/ErrorText.h"

#include "SFSE/Windows/TextEncoding.h"
#include "WindowsInclude.h"

#include <array>

namespace SFSE::windows {

std::string error_text(std::uint32_t code) {
    // System texts are a line or two; a longer one is cut rather than allocated for.
    std::array<wchar_t, 512> text{};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    while (length > 0 &&
           (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ')) {
        --length;
    }
    if (length == 0) {
        return {};
    }
    return to_narrow(std::wstring_view(text.data(), length), Encoding::utf8).value_or(std::string());
}

} // namespace SFSE::windows
