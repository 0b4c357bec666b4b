#include "run/RealAddressPlacement.h"

#include "REL/AddressLibraryFileName.h"
#include "REL/IdentifierSearch.h"
#include "REL/ProductVersionText.h"
#include "SFSE/Windows/Modules.h"
#include "WindowsInclude.h"
#include "game/EntryPointIdentifiers.h"
#include "game/GameFunctions.h"
#include "run/Console.h"
#include "run/FunctionAddress.h"
#include "run/LibraryTable.h"
#include "run/PlacementSections.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace EVTSim {

namespace {

// mov rax, imm64; jmp rax: reaches the function wherever it lies, and rax is free at every call.
constexpr std::size_t kStubSize = 12;
constexpr std::size_t kVariableSize = sizeof(game::GameObject*);

struct Place {
    std::uint64_t id;
    const char* what;
    // The function a jump leads to; null for the player variable.
    const void* function;
    std::uint64_t offset = 0;

    std::size_t size() const { return function != nullptr ? kStubSize : kVariableSize; }
    std::string name() const {
        return Format("identifier %llu (%s)", static_cast<unsigned long long>(id), what);
    }
};

std::string CannotPlace(const Place& place) {
    return Format("cannot place %s at offset 0x%llx: ", place.name().c_str(),
                  static_cast<unsigned long long>(place.offset));
}

// The version the plugin reads: the product version of the executable's resource, which a test may have
// stamped on a copy of the simulated game.
std::optional<REL::Version> ExecutableVersion() {
    const auto path = SFSE::windows::module_file_name(nullptr);
    const auto text = path ? SFSE::windows::product_version_text(*path) : std::nullopt;
    return text ? REL::ParseProductVersion(*text) : std::nullopt;
}

// The platform the plugin detects, by the same table and in the same order.
std::optional<std::int32_t> LoadedPlatform() {
    for (const REL::addresslib::Platform& row : REL::addresslib::kPlatforms) {
        if (SFSE::windows::is_module_loaded(row.module.data())) {
            return row.code;
        }
    }
    return std::nullopt;
}

// Why the place cannot be had in the executable's own placement sections; empty when it can.
std::string CheckPlace(const Place& place, const Place* previous, std::uint64_t imageSize) {
    const bool function = place.function != nullptr;
    const PlacementSection section = function ? CodePlacementSection() : DataPlacementSection();
    if (place.offset >= imageSize || imageSize - place.offset < place.size()) {
        return Format("it lies outside the game's image of 0x%llx bytes",
                      static_cast<unsigned long long>(imageSize));
    }
    if (place.offset < section.start || place.offset - section.start > section.size - place.size()) {
        return Format("it lies outside the game's %s section for placed %s, 0x%llx to 0x%llx",
                      function ? "executable" : "writable", function ? "functions" : "variables",
                      static_cast<unsigned long long>(section.start),
                      static_cast<unsigned long long>(section.start + section.size));
    }
    if (previous != nullptr && previous->offset + previous->size() > place.offset) {
        return "it overlaps " + previous->name();
    }
    return {};
}

void WriteJump(void* at, const void* function) {
    std::array<std::uint8_t, kStubSize> stub = {0x48, 0xB8};
    const auto target = reinterpret_cast<std::uintptr_t>(function);
    std::memcpy(stub.data() + 2, &target, sizeof(target));
    stub[10] = 0xFF;
    stub[11] = 0xE0;
    // The code section is execute-read, as the loader maps it; it is writable only while the jump is written.
    DWORD previous = 0;
    VirtualProtect(at, stub.size(), PAGE_EXECUTE_READWRITE, &previous);
    std::memcpy(at, stub.data(), stub.size());
    VirtualProtect(at, stub.size(), previous, &previous);
    FlushInstructionCache(GetCurrentProcess(), at, stub.size());
}

} // namespace

bool PlaceAtLibraryOffsets(const std::filesystem::path& gameFolder, bool leaveUnplaced) {
    const std::optional<REL::Version> version = ExecutableVersion();
    const std::optional<std::int32_t> platform = LoadedPlatform();
    if (!version || !platform) {
        console::Line(version ? "address library: nothing placed: no platform module is loaded"
                              : "address library: nothing placed: the executable has no product version");
        return true;
    }
    const std::string relative = REL::addresslib::AddressLibraryRelativePath(*version, *platform);
    const LibraryTable table = ReadLibraryTable(gameFolder / relative);
    if (!table.problem.empty()) {
        // No file name: the plugin's own message names it.
        console::Line("address library: nothing placed, this game's file gives no table: " + table.problem);
        return true;
    }

    using game::kCurrentShipQueryId;
    using game::kPlayerVariableId;
    using game::kRecordLookupId;
    std::vector<Place> places;
    for (Place place :
         {Place{kRecordLookupId, "record lookup", FunctionAddress(&game::RecordLookup)},
          Place{kPlayerVariableId, "player variable", nullptr},
          Place{kCurrentShipQueryId, "current ship query", FunctionAddress(&game::CurrentShipQuery)}}) {
        const REL::database::entry_t* entry = REL::database::find_entry(table.entries, place.id);
        if (entry == nullptr) {
            console::Line("address library: " + place.name() + " is not in " + relative + ", left unplaced");
            continue;
        }
        place.offset = entry->offset;
        places.push_back(place);
    }

    const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)));
    const std::uint64_t imageSize = OwnImageSize();
    std::sort(places.begin(), places.end(),
              [](const Place& left, const Place& right) { return left.offset < right.offset; });
    // Every place is checked before any is written, so a refused file changes nothing.
    std::vector<const Place*> placeable;
    for (const Place& place : places) {
        const std::string problem =
            CheckPlace(place, placeable.empty() ? nullptr : placeable.back(), imageSize);
        if (problem.empty()) {
            placeable.push_back(&place);
            continue;
        }
        if (!leaveUnplaced) {
            console::Line("address library: " + CannotPlace(place) + problem);
            return false;
        }
        console::Line("address library: " + CannotPlace(place) + problem + ", left unplaced");
    }
    for (const Place* place : placeable) {
        void* at = reinterpret_cast<void*>(static_cast<std::uintptr_t>(base + place->offset));
        if (place->function != nullptr) {
            WriteJump(at, place->function);
        } else {
            game::MovePlayerVariable(static_cast<game::GameObject**>(at));
        }
        console::Line(Format("address library: %s placed at offset 0x%llx of ", place->name().c_str(),
                             static_cast<unsigned long long>(place->offset)) +
                      relative);
    }
    return true;
}

} // namespace EVTSim
