#include "REL/Module.h"

#include "SFSE/TextConversion.h"
#include "WindowsInclude.h"

#include <limits>
#include <string>

namespace REL {
namespace {

constexpr std::string_view kUnknownHost = "[ProcessHost]";

// The wide query sees paths of any length and in any script; its UTF-8 form converts back without loss.
std::string QueryExecutablePath() {
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD room = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), room);
        if (length == 0) {
            return std::string(kUnknownHost);
        }
        if (length < room) {
            path.resize(length);
            break;
        }
        if (path.size() > std::numeric_limits<DWORD>::max() / 2) {
            return std::string(kUnknownHost);
        }
        path.resize(path.size() * 2);
    }
    return SFSE::wide_to_utf8(path).value_or(std::string(kUnknownHost));
}

} // namespace

std::string_view ExecutablePath() {
    static const std::string path = QueryExecutablePath();
    return path;
}

} // namespace REL
