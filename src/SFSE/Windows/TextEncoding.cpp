/*
 * Converts text between UTF-16 and either UTF-8 or the code page that the ANSI file functions use.
 * Each direction calls the system twice, first to measure and then to fill a string of exactly
 * that length. Lengths are explicit, so no terminator is needed or counted. Empty input gives
 * nullopt, because the system rejects a length of zero.
 */
#include "SFSE/Windows/TextEncoding.h"

#include "WindowsInclude.h"

#include <climits>

namespace SFSE::windows {
namespace {

UINT code_page_of(Encoding encoding) {
    if (encoding == Encoding::utf8) {
        return CP_UTF8;
    }
    // A process can switch its file functions to the OEM code page, so this is asked on every
    // conversion.
    return AreFileApisANSI() ? GetACP() : GetOEMCP();
}

} // namespace

std::optional<std::wstring> to_wide(std::string_view text, Encoding encoding) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const UINT codePage = code_page_of(encoding);
    const int inputLength = static_cast<int>(text.size());
    // With no flags, malformed input is replaced rather than refused.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), inputLength, nullptr, 0);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, 0, text.data(), inputLength, wide.data(), length) == 0) {
        return std::nullopt;
    }
    return wide;
}

std::optional<std::string> to_narrow(std::wstring_view text, Encoding encoding, Loss loss) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const UINT codePage = code_page_of(encoding);
    // UTF-8 takes no best-fit flag and no default character; it refuses only unpaired surrogates.
    const bool utf8 = codePage == CP_UTF8;
    const bool refuse = loss == Loss::refuse;
    const DWORD flags = !refuse ? 0 : utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    // The ANSI code page may itself be UTF-8, and then a non-null pointer here would make the call
    // fail; hence the test on the page, not on the encoding.
    BOOL* const lossyOut = refuse && !utf8 ? &lossy : nullptr;
    const int inputLength = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(codePage, flags, text.data(), inputLength, nullptr, 0, nullptr, lossyOut);
    if (length == 0 || lossy) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), inputLength, narrow.data(), length, nullptr,
                            lossyOut) == 0 ||
        lossy) {
        return std::nullopt;
    }
    return narrow;
}

} // namespace SFSE::windows
