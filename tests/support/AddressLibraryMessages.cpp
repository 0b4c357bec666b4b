/*
 * Builds the text of three fatal address library errors: a missing id, a format that is not
 * supported and a file that could not be found. Each function splices its arguments into fixed
 * wording, keeps no state and returns the finished string.
 */
#include "AddressLibraryMessages.h"

#include "SFSE/Fatal.h"

namespace EVTTest::address_library_load {

std::string MissingIdMessage(std::uint64_t id) {
    return "Failed to find the id within the address library: " + std::to_string(id) +
           "\nCompiled IDDatabase version: 2"
           "\nThis means this script extender plugin is incompatible with the address library for this "
           "version of the game, and thus does not support it.";
}

std::string UnsupportedFormatMessage(std::uint32_t format) {
    return "Unsupported address library format: " + std::to_string(format) +
           "\nCompiled IDDatabase version: 2"
           "\nThis means this script extender plugin is incompatible with the address library available for "
           "this version of the game, and thus does not support it.";
}

// The piece ending in "platform. " leaves a space before the next line break; it belongs to the
// expected text, and trimming it would break a comparison of the whole string. value() requires
// that the path converts to UTF-8.
std::string StreamFailureMessage(const std::filesystem::path& file, std::string_view version,
                                 std::string_view vendorModule) {
    return "Failed to locate an appropriate address library with the path: " +
           SFSE::wide_to_utf8(file.wstring()).value() +
           "\nThis means you are either missing the address library for this specific version of the game "
           "or running on unsupported platform."
           "\nPlease continue to the mod page for address library to download an appropriate version or "
           "platform. "
           "\nIf one is not available, then it is likely that address library has not yet added support for "
           "this version of the game or this platform."
           "\nCurrent version: " +
           std::string(version) + "\nCurrent vendor module: " + std::string(vendorModule);
}

} // namespace EVTTest::address_library_load
