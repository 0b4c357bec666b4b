/*
 * Parses a path's last component as an address library file name and words the outcome: no match,
 * a known platform's store, or the platform text as parsed.
 */
#include "FileNameText.h"

#include "Utf8Path.h"

#include <fmt/format.h>

namespace EVTVersionlib {

std::optional<REL::addresslib::AddressLibraryFileNameParts> NamedGame(const std::filesystem::path& file) {
    return REL::addresslib::ParseAddressLibraryFileName(Utf8Text(file.filename()));
}

std::string FileNameText(const std::filesystem::path& file) {
    const auto named = NamedGame(file);
    if (!named) {
        return "unknown: the file name is not versionlib-<version>[-<platform>].bin";
    }
    const std::string game = named->version.text(".");
    // A name can parse and still carry a platform FindPlatform does not know.
    if (const REL::addresslib::Platform* platform = REL::addresslib::FindPlatform(named->platform)) {
        return fmt::format("{}, for game {}", platform->store, game);
    }
    return fmt::format("platform {}, unknown to Everthrust, for game {}", named->platform, game);
}

} // namespace EVTVersionlib
