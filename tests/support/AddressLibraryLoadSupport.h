#pragma once

#include "REL/AddressLibraryEncoder.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/Version.h"

#include "AddressLibraryMessages.h"
#include "AddressLibraryTestSupport.h"
#include "BorrowedVersion.h"
#include "ExpectFatal.h"
#include "RealDataFiles.h"
#include "TempFolder.h"
#include "TestFolderName.h"
#include "main/PluginInfo.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Tests run in parallel processes that share one set of named objects, so every test that reaches the shared
// mapping either uses a game version of its own or puts the same table under a shared name (the real files).
namespace EVTTest::address_library_load {

using REL::Version;
using REL::database::entry_t;

using EVTTest::address_library::LibraryFile;

using EVTTest::TempFolder;
using EVTTest::TestFolderName;

// The test program standing in for the running game. It has no version resource of its own, so version
// queries about it are answered from the plugin DLL: the game's version is the plugin's own.
class GameProcess {
public:
    GameProcess();

    static constexpr Version kVersion = EVTPlugin::kVersion;

private:
    EVTTest::BorrowedVersion borrowed_;
};

// Data\SFSE\Plugins\<file>, relative to a game folder.
std::filesystem::path PluginsFile(std::string_view file);

// The address library file name of the test program's game version, for Steam (no suffix) or another
// platform.
std::string OwnVersionFile(std::string_view platformSuffix = "");

// Makes the folder the current one for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder();

private:
    std::filesystem::path previous_;
};

// Loads a library under a platform module's name ("steam_api64", "Xcurl") and unloads it when destroyed.
// The copies are kept in one folder for every test process: a death test's child ends without cleaning up.
class PlatformModule {
public:
    explicit PlatformModule(std::string_view name);
    PlatformModule(const PlatformModule&) = delete;
    PlatformModule& operator=(const PlatformModule&) = delete;
    ~PlatformModule();

private:
    void* module_ = nullptr;
};

// The header alone, announcing `count` entries.
std::vector<std::uint8_t> HeaderOnly(const Version& version, std::uint32_t count);

// The header announcing `count` entries, then `count` one-byte entries that are fatal to decode: a file that
// passes the size check but must never be decoded.
std::vector<std::uint8_t> HeaderWithUndecodableEntries(const Version& version, std::uint32_t count);

using EVTTest::RealDataFile;
// The bytes of a real file; copies are written from these, since the originals are read-only.
std::vector<std::uint8_t> ReadRealData(std::string_view file);

// A real file's bytes with the header stating another game version, for a game that runs as that version.
std::vector<std::uint8_t> ReadRealDataAs(std::string_view file, const Version& version);

// The name of the shared table's mapping for the version, loaded for the platform code -1 (no known
// platform), as the tests give it unless they say otherwise.
std::string MappingName(const Version& version);
std::wstring WideMappingName(const Version& version);

// The bytes of a named mapping, or empty when no mapping has the name or it cannot be mapped at that size.
std::vector<std::uint8_t> MappingBytes(const std::string& name, std::size_t size);

std::vector<std::uint8_t> TableBytes(std::span<const entry_t> table);

} // namespace EVTTest::address_library_load
