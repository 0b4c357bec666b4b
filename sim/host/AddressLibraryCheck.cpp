/*
 * Works out which address library file the host checks for, tests whether it opens, and on Game
 * Pass creates it empty. The test and the writer take their path from the same function, so they
 * cannot disagree. The path is relative, so the working directory must be the game folder.
 */
#include "host/AddressLibraryCheck.h"

#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"
#include "run/AddressLibraryWriter.h"
#include "run/Console.h"

#include <fstream>

namespace EVTSim::host {

bool DeclaresAddressLibrary(const PluginVersionRecord& record) {
    return (record.compatibilityFlags & kAddressLibraryFlag) != 0;
}

std::filesystem::path CheckedAddressLibraryFile(REL::Version gameVersion) {
    const REL::Version withoutBuild(gameVersion.major(), gameVersion.minor(), gameVersion.patch(), 0);
    return std::filesystem::path("Data") / "SFSE" / "Plugins" /
           AddressLibraryFileName(withoutBuild, Platform::steam);
}

bool AddressLibraryOpens(REL::Version gameVersion) {
    const SFSE::windows::UniqueHandle file(CreateFileW(CheckedAddressLibraryFile(gameVersion).c_str(),
                                                       GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool PlaceCheckedFileStandIn(REL::Version gameVersion, Platform platform) {
    if (platform != Platform::gamepass) {
        return true;
    }
    const std::filesystem::path file = CheckedAddressLibraryFile(gameVersion);
    // Opening with trunc creates the file or empties an existing one, and the temporary closes it
    // within this statement. The folder is not created, so a missing one gives false.
    const bool written = static_cast<bool>(std::ofstream(file, std::ios::binary | std::ios::trunc));
    console::Line("address library: " + std::string(written ? "wrote " : "failed to write ") + file.string() +
                  " (empty, for the host's check)");
    return written;
}

} // namespace EVTSim::host
