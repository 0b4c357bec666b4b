#pragma once

#include "REL/AddressLibraryFileName.h"
#include "REL/AddressLibraryFormat.h"
#include "REL/AddressLibraryStream.h"
#include "REL/Version.h"
#include "SFSE/Windows/NamedMapping.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace REL {

// An address library file found for the running game, and the platform its name was built for.
struct AddressLibraryFile {
    std::wstring path;
    std::int32_t platform = addresslib::kUnknownPlatform;
};

// The decoded address library of the running game: a table of identifier and offset records, sorted by
// identifier, that lies in a named mapping shared by every plugin of the process which builds the same name.
// The first plugin to load decodes the file into the mapping; the others read the file's header only.
class IDDatabase {
public:
    // The plugin's own database, empty until load().
    static IDDatabase& Get();

    IDDatabase() = default;
    IDDatabase(const IDDatabase&) = delete;
    IDDatabase& operator=(const IDDatabase&) = delete;

    // Loads the table the first time any thread asks, once for the life of the object; a thread that comes
    // while another loads waits for it. After the first load this costs one flag read and takes no lock. An
    // error that leaves load() (see there) leaves the table unloaded, so the next call tries again.
    void load_once();

    // Finds the file for the running game's version and platform and loads it. Every failure is fatal, except
    // an error of the file's existence test that is not absence, which throws
    // std::filesystem::filesystem_error.
    void load();

    // Detects the platform, builds the file's path from the current folder and the running game's version
    // and makes sure something is found there. Never returns an unchecked path.
    [[nodiscard]] static AddressLibraryFile addresslib_filename();

    // Opens the file, checks its header against the expected version and takes the table from the shared
    // mapping of that version and platform, decoding the file into it when this plugin is the first. The
    // platform also names the vendor module in the messages. Returns only with the table in place. When
    // another holder keeps the shared table's lock too long, the table is decoded into memory of this
    // plugin's own instead, and the mapping is left alone.
    void load_file(const std::wstring& filename, const Version& version, std::int32_t platform);

    // The offset of the first record with this identifier; a missing identifier is fatal.
    [[nodiscard]] std::uint64_t id2offset(std::uint64_t id) const;

    std::span<const database::entry_t> table() const noexcept { return table_; }

private:
    // Decodes the entries into the table and sorts it by identifier; failures throw.
    // freshPages: the table lies in a new mapping whose pages helpers fault in ahead of the decoder.
    void unpack_file(database::istream_t& in, const database::header_t& header, bool freshPages);

    // Gives back the mapping and forgets the table that lay in it.
    void release() noexcept;

    // Maps the existing mapping of this name; false, holding nothing, when either step fails.
    [[nodiscard]] bool open_mapping(const std::wstring& name, std::uint64_t size);

    // Opens the mapping once more or creates it, and maps it; failing is fatal.
    void create_mapping(const std::wstring& name, std::uint64_t size);

    // Gives the table memory of this plugin's own, for a table that is not shared.
    void use_private_table(std::size_t count);

    // Takes the table from the mapping's memory.
    void use_table_in(const SFSE::windows::NamedMapping& mapping);

    SFSE::windows::NamedMapping mapping_;
    std::span<database::entry_t> table_;
    // Used only when the shared table cannot be had in time.
    std::vector<database::entry_t> private_table_;
    // Set, with release ordering, once the table is complete; never cleared.
    std::atomic<bool> loaded_{false};
    std::mutex load_lock_;
};

} // namespace REL
