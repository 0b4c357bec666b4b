/*
 * Turns the product version text of the file at a path into a Version, or nullopt when the text is
 * missing or does not parse.
 */
#include "REL/Module.h"

#include "REL/ProductVersionText.h"
#include "SFSE/Windows/Modules.h"

namespace REL {

std::optional<Version> ReadFileVersion(std::wstring_view path) {
    const auto text = SFSE::windows::product_version_text(std::wstring(path));
    if (!text) {
        return std::nullopt;
    }
    return ParseProductVersion(*text);
}

} // namespace REL
