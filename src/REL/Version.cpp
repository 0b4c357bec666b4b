#include "REL/Version.h"

namespace REL {

std::string Version::text(std::string_view separator) const {
    std::string result;
    for (const std::uint16_t part : {major_, minor_, patch_, build_}) {
        result += std::to_string(part);
        result += separator;
    }
    result.resize(result.size() - separator.size());
    return result;
}

} // namespace REL
