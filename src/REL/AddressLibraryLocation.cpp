/*
 * Picks the platform by probing loaded modules, builds the library file's path for it, and turns a
 * file probe into a yes, a no or an exception.
 */
#include "AddressLibraryLocation.h"

#include "SFSE/Windows/Files.h"
#include "SFSE/Windows/Modules.h"
#include "SFSE/Windows/TextEncoding.h"

#include <system_error>

namespace REL::addresslib {

std::int32_t DetectPlatform() {
    // Table order decides when several listed modules are loaded: the earliest row wins.
    for (const Platform& row : kPlatforms) {
        // The row's name is a literal, so the string_view is terminated.
        if (SFSE::windows::is_module_loaded(row.module.data())) {
            return row.code;
        }
    }
    return kUnknownPlatform;
}

std::filesystem::path AddressLibraryPath(const std::filesystem::path& directory, const Version& version,
                                         std::int32_t platform) {
    const auto relative = SFSE::windows::to_wide(AddressLibraryRelativePath(version, platform),
                                                 SFSE::windows::Encoding::file_system);
    return directory / relative.value_or(std::wstring());
}

bool PathExists(const std::filesystem::path& path) {
    const SFSE::windows::PathProbe probe = SFSE::windows::probe_path(path.native());
    if (probe.error != 0) {
        // The probe's error is a Windows code, so system_category gives it the right message;
        // returning false would pass off a failed lookup as absence.
        throw std::filesystem::filesystem_error(
            "exists", path, std::error_code(static_cast<int>(probe.error), std::system_category()));
    }
    return probe.exists;
}

} // namespace REL::addresslib
