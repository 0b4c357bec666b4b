/*
 * Gives tests of address library loading a process that passes for the game, file contents with
 * chosen headers, and a way to read the shared table back as bytes. The objects for the current
 * folder and the platform module undo their change when destroyed, so each must live as long as
 * the code under test relies on it. The byte builders return plain vectors and leave it to the
 * caller to write them to a file.
 */
#include "AddressLibraryLoadSupport.h"

#include "BuildOutput.h"
#include "REL/AddressLibraryFileName.h"
#include "REL/Module.h"
#include "SFSE/Fatal.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

namespace EVTTest::address_library_load {

GameProcess::GameProcess() {
    // The member borrowed_ is constructed before this body runs, so the version is asked for after
    // the borrowing has been set up.
    if (!borrowed_.active() || REL::Module::Current().version() != kVersion) {
        throw std::runtime_error("the test program cannot stand in for the game");
    }
}

std::filesystem::path PluginsFile(std::string_view file) {
    return std::filesystem::path("Data") / "SFSE" / "Plugins" / file;
}

std::string OwnVersionFile(std::string_view platformSuffix) {
    return "versionlib-" + GameProcess::kVersion.text("-") + std::string(platformSuffix) + ".bin";
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    // The error_code form is used because an exception leaving a destructor ends the process.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

PlatformModule::PlatformModule(std::string_view name) {
    const auto folder = std::filesystem::temp_directory_path() / "everthrust-platform-modules";
    std::filesystem::create_directories(folder);
    const auto copy = folder / (std::string(name) + ".dll");
    if (!std::filesystem::exists(copy)) {
        // Copied under a name of its own first, so a process that loses the race never sees half a file.
        const auto staging =
            folder / (std::string(name) + "-" + std::to_string(GetCurrentProcessId()) + ".tmp");
        std::filesystem::copy_file(EVTTest::BuildOutputFolder() / "Everthrust.dll", staging,
                                   std::filesystem::copy_options::overwrite_existing);
        // Without the replace flag the move fails when another process has put its copy there
        // first; that copy is then loaded and the staging file deleted.
        if (!MoveFileExW(staging.c_str(), copy.c_str(), 0)) {
            DeleteFileW(staging.c_str());
        }
    }
    module_ = LoadLibraryW(copy.c_str());
    if (module_ == nullptr) {
        throw std::runtime_error("cannot load " + copy.string());
    }
}

PlatformModule::~PlatformModule() {
    // An object whose constructor throws gets no destructor call, so module_ is a loaded module
    // here.
    FreeLibrary(static_cast<HMODULE>(module_));
}

std::vector<std::uint8_t> HeaderOnly(const Version& version, std::uint32_t count) {
    REL::database::EncoderHeader header;
    header.version = version;
    header.address_count = count;
    return REL::database::Encoder(header).bytes();
}

std::vector<std::uint8_t> HeaderWithUndecodableEntries(const Version& version, std::uint32_t count) {
    std::vector<std::uint8_t> bytes = HeaderOnly(version, count);
    bytes.insert(bytes.end(), count, std::uint8_t{0x08}); // the reserved bit: "unhandled type"
    return bytes;
}

std::vector<std::uint8_t> ReadRealData(std::string_view file) {
    return EVTTest::ReadBytes(RealDataFile(file));
}

std::vector<std::uint8_t> ReadRealDataAs(std::string_view file, const Version& version) {
    std::vector<std::uint8_t> bytes = ReadRealData(file);
    const std::uint16_t parts[] = {version.major(), version.minor(), version.patch(), version.build()};
    // The version takes bytes 4 to 19 as four little-endian 32-bit fields; shorter data is
    // returned unchanged. A patch of 74 goes to bytes 12 to 15 as 4A 00 00 00.
    if (bytes.size() >= 20) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[4 + 4 * i] = static_cast<std::uint8_t>(parts[i]);
            bytes[5 + 4 * i] = static_cast<std::uint8_t>(parts[i] >> 8);
            bytes[6 + 4 * i] = 0;
            bytes[7 + 4 * i] = 0;
        }
    }
    return bytes;
}

std::string MappingName(const Version& version) {
    return REL::addresslib::MappingName(version, REL::addresslib::kUnknownPlatform);
}

std::wstring WideMappingName(const Version& version) {
    return SFSE::utf8_to_wide(MappingName(version)).value();
}

std::vector<std::uint8_t> MappingBytes(const std::string& name, std::size_t size) {
    const auto wide = SFSE::utf8_to_wide(name).value_or(L"");
    const SFSE::windows::UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, wide.c_str()));
    if (!mapping) {
        return {};
    }
    const SFSE::windows::MappedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, size));
    if (!view) {
        return {};
    }
    const auto* first = static_cast<const std::uint8_t*>(view.get());
    // The bytes are copied into the result before the locals go, the view first and then the
    // mapping handle.
    return {first, first + size};
}

std::vector<std::uint8_t> TableBytes(std::span<const entry_t> table) {
    std::vector<std::uint8_t> bytes(table.size_bytes());
    // memcpy must not get a null pointer even for zero bytes, and an empty span or vector may hold
    // one.
    if (!table.empty()) {
        std::memcpy(bytes.data(), table.data(), bytes.size());
    }
    return bytes;
}

} // namespace EVTTest::address_library_load
