/*
 * Shortens a source path to the part below its include or src folder, for showing in messages.
 */
#include "SFSE/ShownFileName.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace SFSE::detail {

std::string shown_file_name(std::string_view path) {
    std::string forward(path);
    std::replace(forward.begin(), forward.end(), '\\', '/');
    const std::string rendered = std::filesystem::path(forward).lexically_normal().generic_string();
    static const std::regex folder(R"((?:^|/)(?:include|src)/(.*)$)", std::regex::ECMAScript);
    std::smatch match;
    if (std::regex_search(rendered, match, folder)) {
        return match[1].str();
    }
    return rendered;
}

} // namespace SFSE::detail
