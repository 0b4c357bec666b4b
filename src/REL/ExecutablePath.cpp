#include "REL/Module.h"

#include "SFSE/TextConversion.h"
#include "SFSE/Windows/Modules.h"

#include <string>

namespace REL {
namespace {

constexpr std::string_view kUnknownHost = "[ProcessHost]";

// The wide query sees paths of any length and in any script; its UTF-8 form converts back without loss.
std::string QueryExecutablePath() {
    const auto path = SFSE::windows::module_file_name(nullptr);
    if (!path) {
        return std::string(kUnknownHost);
    }
    return SFSE::wide_to_utf8(*path).value_or(std::string(kUnknownHost));
}

} // namespace

std::string_view ExecutablePath() {
    static const std::string path = QueryExecutablePath();
    return path;
}

} // namespace REL
