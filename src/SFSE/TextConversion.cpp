/*
 * Converts between UTF-8 and wide text through the Windows wrappers, handing their empty result on
 * to the caller.
 */
#include "SFSE/TextConversion.h"

#include "SFSE/Windows/TextEncoding.h"

namespace SFSE {

std::optional<std::wstring> utf8_to_wide(std::string_view text) {
    return windows::to_wide(text, windows::Encoding::utf8);
}

std::optional<std::string> wide_to_utf8(std::wstring_view text) {
    return windows::to_narrow(text, windows::Encoding::utf8);
}

} // namespace SFSE
