#include "run/AddressLibraryWriter.h"

#include "REL/AddressLibraryEncoder.h"
#include "game/EntryPointIdentifiers.h"

#include <fstream>
#include <map>

namespace EVTSim {

namespace {

// 4096 records fill exactly one 64 KiB allocation granule, so a read past the table's end can be caught.
constexpr unsigned kEntryCount = 4096;

// Real files cover identifiers up to about 900000 with gaps and offsets scattered over a ~100 MB image; a
// small generator gives the same mix of short and long codes without shipping one.
void AddFiller(std::map<std::uint64_t, std::uint64_t>& entries) {
    std::uint32_t state = 0x2545F491;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::uint64_t id = 0;
    std::uint64_t offset = 0x1000;
    while (entries.size() < kEntryCount) {
        id += 1 + next() % 450;
        offset = (next() % 8 == 0) ? 0x1000 + (next() % 0x4000000) * 8 : offset + 8 * (1 + next() % 64);
        entries.emplace(id, offset);
    }
}

} // namespace

std::filesystem::path AddressLibraryFileName(REL::Version version, Platform platform) {
    return "versionlib-" + version.text("-") + (platform == Platform::gamepass ? "-1" : "") + ".bin";
}

std::optional<WrittenLibrary> WriteAddressLibrary(const std::filesystem::path& folder, REL::Version version,
                                                  Platform platform, const game::GameOffsets& offsets) {
    std::map<std::uint64_t, std::uint64_t> entries{{game::kRecordLookupId, offsets.recordLookup},
                                                   {game::kPlayerVariableId, offsets.playerVariable},
                                                   {game::kCurrentShipQueryId, offsets.currentShipQuery}};
    AddFiller(entries);

    REL::database::EncoderHeader header;
    header.version = version;
    REL::database::Encoder encoder(header);
    for (const auto& [id, offset] : entries) {
        encoder.add(id, offset);
    }
    const std::vector<std::uint8_t> bytes = encoder.bytes();

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / AddressLibraryFileName(version, platform);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        return std::nullopt;
    }
    return WrittenLibrary{path, entries.size()};
}

} // namespace EVTSim
