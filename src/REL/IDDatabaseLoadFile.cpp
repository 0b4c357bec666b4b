#include "REL/IDDatabase.h"

#include "REL/AddressLibraryFileName.h"
#include "SFSE/Fatal.h"
#include "SFSE/Logger.h"
#include "SharedTableLock.h"
#include "TablePrefault.h"

#include <chrono>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace REL {

namespace {

std::string ShownFileName(const std::wstring& filename) {
    return SFSE::wide_to_utf8(filename).value_or("<unknown filename>");
}

// The messages players read when the file cannot be used, one per kind of failure.

std::string ShortFileMessage(const std::wstring& filename, const Version& version, std::int32_t platform) {
    return fmt::format(
        "Failed to locate an appropriate address library with the path: {}\n"
        "This means you are either missing the address library for this specific version of the game or "
        "running on unsupported platform.\n"
        "Please continue to the mod page for address library to download an appropriate version or "
        "platform. \n"
        "If one is not available, then it is likely that address library has not yet added support "
        "for this version of the game or this platform.\n"
        "Current version: {}\n"
        "Current vendor module: {}",
        ShownFileName(filename), version.text("."), addresslib::VendorModule(platform));
}

std::string DecodeFailureMessage(const database::decode_error& error, const std::wstring& filename) {
    switch (error.failure()) {
    case database::decode_failure::unsupported_format:
        return fmt::format(
            "Unsupported address library format: {}\nCompiled IDDatabase version: {}\nThis means "
            "this script extender plugin is incompatible with the address library available for "
            "this version of the game, and thus does not support it.",
            static_cast<const database::unsupported_format&>(error).format(), database::kSupportedFormat);
    case database::decode_failure::unhandled_type:
        return "unhandled type";
    case database::decode_failure::zero_pointer_size:
        return fmt::format(
            "Failed to decode the address library file {}: entry {} has a scaled offset, but the "
            "file's pointer size is 0.",
            ShownFileName(filename), static_cast<const database::zero_pointer_size&>(error).entry_index());
    }
    return error.what();
}

// Where the plugin's table came from, as the line that says the library is in use tells.
enum class TableSource { decoded, shared, private_copy };

void LogTableInUse(const std::wstring& filename, std::int32_t platform, std::size_t entries,
                   TableSource source) {
    const addresslib::Platform* const row = addresslib::FindPlatform(platform);
    const char* const how = source == TableSource::shared         ? "shared by another plugin"
                            : source == TableSource::private_copy ? "decoded here into a private copy"
                                                                  : "decoded here";
    SFSE::log::emit(SFSE::log::Level::info, "Address library {} in use for {}: {} entries, {}",
                    ShownFileName(filename), row != nullptr ? row->store : "an unknown platform", entries,
                    how);
}

// Another holder keeps the shared table's lock: rather than wait on it for good, this plugin works from a
// table of its own, which it neither publishes nor takes from the mapping.
void LogTableStillBeingMade(const std::string& mappingName) {
    SFSE::log::emit(
        SFSE::log::Level::warning,
        "The shared address library table {} is still being made elsewhere after {} s; using a "
        "private copy of the table",
        mappingName,
        std::chrono::duration_cast<std::chrono::seconds>(detail::SharedTableLock::kLongestWait).count());
}

} // namespace

void IDDatabase::load_file(const std::wstring& filename, const Version& version, std::int32_t platform) {
    TableSource source = TableSource::decoded;
    // Outlives the fatal reports below: a plugin waiting for it must not wake to a table left half filled
    // while the message box is up.
    std::optional<detail::SharedTableLock> lock;
    try {
        database::istream_t in(filename);
        database::header_t header;
        header.read(in);

        if (header.version != version) {
            SFSE::report_fatal(
                fmt::format("Address library version mismatch.\nRead-in: {}", header.version.text(".")));
        }
        // Before the count sizes a mapping: a damaged count would otherwise ask the system for up to 64 GiB.
        if (!database::entries_can_fit(header, in.remaining())) {
            throw database::stream_failure("the address library file holds fewer bytes than its entry count");
        }

        const std::string mappingName = addresslib::MappingName(version, platform);
        const std::optional<std::wstring> name = SFSE::utf8_to_wide(mappingName);
        if (!name) {
            SFSE::report_fatal("Failed to generate memory map name.");
        }
        const std::uint64_t size = std::uint64_t{header.address_count} * sizeof(database::entry_t);

        release();
        // An empty table needs no memory, and a mapping of size 0 cannot be made: lookups just find nothing.
        if (size != 0) {
            lock.emplace(*name);
            if (!lock->held()) {
                LogTableStillBeingMade(mappingName);
                use_private_table(header.address_count);
                unpack_file(in, header, false);
                source = TableSource::private_copy;
            } else if (!lock->abandoned() && open_mapping(*name, size)) {
                source = TableSource::shared;
            } else {
                create_mapping(*name, size);
                unpack_file(in, header, true);
            }
        }
    } catch (const database::stream_failure&) {
        SFSE::report_fatal(ShortFileMessage(filename, version, platform));
    } catch (const database::decode_error& error) {
        SFSE::report_fatal(DecodeFailureMessage(error, filename));
    }
    LogTableInUse(filename, platform, table_.size(), source);
}

void IDDatabase::unpack_file(database::istream_t& in, const database::header_t& header, bool freshPages) {
    // The decoder sees whether the identifiers came in order, as in every real file, so that sorting such a
    // table costs no pass over it.
    bool ascending = false;
    {
        // Helpers fault a fresh table's pages in ahead of the decoder (a private table's are in already:
        // the vector filled them); they have ended when this block does, also when decoding throws, before
        // the mapping can be released.
        std::optional<detail::TablePrefault> prefault;
        if (freshPages) {
            prefault.emplace(std::as_writable_bytes(table_));
        }
        ascending = database::unpack_entries(in, header, table_);
    }
    if (!ascending) {
        database::sort_table(table_);
    }
}

void IDDatabase::release() noexcept {
    table_ = {};
    mapping_.reset();
    std::vector<database::entry_t>().swap(private_table_);
}

void IDDatabase::use_private_table(std::size_t count) {
    private_table_.resize(count);
    table_ = private_table_;
}

void IDDatabase::use_table_in(const SFSE::windows::NamedMapping& mapping) {
    table_ = {reinterpret_cast<database::entry_t*>(mapping.bytes().data()),
              mapping.bytes().size() / sizeof(database::entry_t)};
}

bool IDDatabase::open_mapping(const std::wstring& name, std::uint64_t size) {
    release();
    mapping_ = SFSE::windows::NamedMapping::open(name, size);
    if (!mapping_) {
        return false;
    }
    use_table_in(mapping_);
    return true;
}

void IDDatabase::create_mapping(const std::wstring& name, std::uint64_t size) {
    release();
    mapping_ = SFSE::windows::NamedMapping::open_or_create(name, size);
    if (!mapping_) {
        SFSE::report_fatal("failed to create shared mapping");
    }
    use_table_in(mapping_);
}

} // namespace REL
