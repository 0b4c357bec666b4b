#include "RealAddressPlacement.h"

#include "Console.h"
#include "EntryPointIdentifiers.h"
#include "FunctionAddress.h"
#include "GameFunctions.h"
#include "LibraryTable.h"
#include "REL/AddressLibraryFileName.h"
#include "REL/IdentifierSearch.h"
#include "REL/ProductVersionText.h"
#include "SFSE/Windows/Modules.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <set>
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

struct ReservationTraits {
    static bool is_valid(void* raw) noexcept { return raw != nullptr; }
    static void release(void* raw) noexcept { VirtualFree(raw, 0, MEM_RELEASE); }
};
using Reservation = SFSE::windows::UniqueResource<ReservationTraits>;

// Plugin workers call through the places until the process ends, and the process ends without running static
// destructors (see main), so the reservations are held by an object that is never destroyed.
std::vector<Reservation>& Reservations() {
    static auto* held = new std::vector<Reservation>;
    return *held;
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
    for (const REL::detail::Platform& row : REL::detail::kPlatforms) {
        if (SFSE::windows::is_module_loaded(row.module.data())) {
            return row.code;
        }
    }
    return std::nullopt;
}

std::uint64_t ImageSize(std::uint64_t base) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(static_cast<std::uintptr_t>(base));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(static_cast<std::uintptr_t>(base) +
                                                                 static_cast<std::uintptr_t>(dos->e_lfanew));
    return nt->OptionalHeader.SizeOfImage;
}

// Why the places cannot all be had at base + offset, checked before anything is reserved; empty when they
// can.
std::string CheckPlaces(std::vector<Place>& places, std::uint64_t base) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const auto highest =
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(system.lpMaximumApplicationAddress));
    // The largest offset an address of this process may have.
    const std::uint64_t room = highest - base;
    const std::uint64_t imageSize = ImageSize(base);
    std::sort(places.begin(), places.end(),
              [](const Place& left, const Place& right) { return left.offset < right.offset; });
    for (std::size_t index = 0; index < places.size(); ++index) {
        const Place& place = places[index];
        const std::string at = CannotPlace(place);
        // Its own code and data are there.
        if (place.offset < imageSize) {
            return at + Format("it lies inside the game's own image of 0x%llx bytes",
                               static_cast<unsigned long long>(imageSize));
        }
        if (place.offset > room || room - place.offset < place.size() - 1) {
            return at + "it lies beyond the process's address space";
        }
        if (index > 0 && places[index - 1].offset + places[index - 1].size() > place.offset) {
            return at + "it overlaps " + places[index - 1].name();
        }
    }
    return {};
}

// Reserves every allocation granule the range touches that is not reserved yet, then commits its pages.
std::string MakeRoom(std::uint64_t start, std::uint64_t size, std::set<std::uint64_t>& granules) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::uint64_t granularity = system.dwAllocationGranularity;
    const std::uint64_t page = system.dwPageSize;
    const std::uint64_t end = start + size;
    for (std::uint64_t granule = start - start % granularity; granule < end; granule += granularity) {
        if (granules.count(granule) != 0) {
            continue;
        }
        void* address = reinterpret_cast<void*>(static_cast<std::uintptr_t>(granule));
        Reservation reservation(VirtualAlloc(address, granularity, MEM_RESERVE, PAGE_NOACCESS));
        if (!reservation) {
            return Format("the address space at %p cannot be reserved (error %lu)", address, GetLastError());
        }
        Reservations().push_back(std::move(reservation));
        granules.insert(granule);
    }
    const std::uint64_t first = start - start % page;
    const std::uint64_t last = (end + page - 1) / page * page;
    if (VirtualAlloc(reinterpret_cast<void*>(static_cast<std::uintptr_t>(first)), last - first, MEM_COMMIT,
                     PAGE_EXECUTE_READWRITE) == nullptr) {
        return Format("its pages cannot be committed (error %lu)", GetLastError());
    }
    return {};
}

void WriteJump(void* at, const void* function) {
    std::array<std::uint8_t, kStubSize> stub = {0x48, 0xB8};
    const auto target = reinterpret_cast<std::uintptr_t>(function);
    std::memcpy(stub.data() + 2, &target, sizeof(target));
    stub[10] = 0xFF;
    stub[11] = 0xE0;
    std::memcpy(at, stub.data(), stub.size());
    FlushInstructionCache(GetCurrentProcess(), at, stub.size());
}

} // namespace

bool PlaceAtLibraryOffsets(const std::filesystem::path& gameFolder) {
    const std::optional<REL::Version> version = ExecutableVersion();
    const std::optional<std::int32_t> platform = LoadedPlatform();
    if (!version || !platform) {
        console::Line(version ? "address library: nothing placed: no platform module is loaded"
                              : "address library: nothing placed: the executable has no product version");
        return true;
    }
    const std::string relative = REL::detail::AddressLibraryRelativePath(*version, *platform);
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
    if (const std::string problem = CheckPlaces(places, base); !problem.empty()) {
        console::Line("address library: " + problem);
        return false;
    }
    std::set<std::uint64_t> granules;
    for (const Place& place : places) {
        const std::uint64_t address = base + place.offset;
        if (const std::string problem = MakeRoom(address, place.size(), granules); !problem.empty()) {
            console::Line("address library: " + CannotPlace(place) + problem);
            return false;
        }
        void* at = reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
        if (place.function != nullptr) {
            WriteJump(at, place.function);
        } else {
            game::MovePlayerVariable(static_cast<game::GameObject**>(at));
        }
        console::Line(Format("address library: %s placed at offset 0x%llx of ", place.name().c_str(),
                             static_cast<unsigned long long>(place.offset)) +
                      relative);
    }
    return true;
}

} // namespace EVTSim
