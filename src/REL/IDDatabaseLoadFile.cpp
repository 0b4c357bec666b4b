#include "REL/IDDatabase.h"

#include "AddressLibraryNames.h"
#include "SFSE/Fatal.h"
#include "SFSE/TextConversion.h"
#include "SharedTableLock.h"
#include "WindowsInclude.h"

#include <optional>

#include <fmt/format.h>

namespace REL {

namespace {

std::string ShownFileName(const std::wstring& filename) {
    return SFSE::wide_to_utf8(filename).value_or("<unknown filename>");
}

} // namespace

void IDDatabase::load_file(const std::wstring& filename, const Version& version) {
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

        const std::optional<std::wstring> name = SFSE::utf8_to_wide(detail::MappingName(version, platform_));
        if (!name) {
            SFSE::report_fatal("Failed to generate memory map name.");
        }
        const std::uint64_t size = std::uint64_t{header.address_count} * sizeof(database::entry_t);

        release();
        // An empty table needs no memory, and a mapping of size 0 cannot be made: lookups just find nothing.
        if (size == 0) {
            return;
        }

        lock.emplace(*name);
        if (!lock->abandoned() && open_mapping(*name, size)) {
            return;
        }
        create_mapping(*name, size);
        unpack_file(in, header);
        database::sort_table(table_);
    } catch (const database::stream_failure&) {
        SFSE::report_fatal(fmt::format(
            "Failed to locate an appropriate address library with the path: {}\n"
            "This means you are either missing the address library for this specific version of the game or "
            "running on unsupported platform.\n"
            "Please continue to the mod page for address library to download an appropriate version or "
            "platform. \n"
            "If one is not available, then it is likely that address library has not yet added support "
            "for this version of the game or this platform.\n"
            "Current version: {}\n"
            "Current vendor module: {}",
            ShownFileName(filename), version.text("."), detail::VendorModule(platform_)));
    } catch (const database::unsupported_format& error) {
        SFSE::report_fatal(error.what());
    } catch (const database::unhandled_type&) {
        SFSE::report_fatal("unhandled type");
    } catch (const database::zero_pointer_size& error) {
        SFSE::report_fatal(fmt::format("Failed to decode the address library file {}: entry {} has a scaled "
                                       "offset, but the file's pointer size is 0.",
                                       ShownFileName(filename), error.entry_index()));
    }
}

bool IDDatabase::unpack_file(database::istream_t& in, const database::header_t& header) {
    database::unpack_entries(in, header, table_);
    return true;
}

void IDDatabase::release() noexcept {
    table_ = {};
    view_.reset();
    mapping_.reset();
}

bool IDDatabase::open_mapping(const std::wstring& name, std::uint64_t size) {
    release();
    mapping_ = detail::UniqueHandle(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str()));
    if (mapping_) {
        view_ = detail::MappedView(
            MapViewOfFile(mapping_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(size)));
    }
    if (!view_) {
        release();
        return false;
    }
    table_ = {static_cast<database::entry_t*>(view_.get()),
              static_cast<std::size_t>(size / sizeof(database::entry_t))};
    return true;
}

void IDDatabase::create_mapping(const std::wstring& name, std::uint64_t size) {
    release();
    mapping_ = detail::UniqueHandle(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str()));
    if (!mapping_) {
        mapping_ = detail::UniqueHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                           static_cast<DWORD>(size >> 32),
                                                           static_cast<DWORD>(size), name.c_str()));
    }
    if (mapping_) {
        view_ = detail::MappedView(
            MapViewOfFile(mapping_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(size)));
    }
    if (!view_) {
        SFSE::report_fatal("failed to create shared mapping");
    }
    table_ = {static_cast<database::entry_t*>(view_.get()),
              static_cast<std::size_t>(size / sizeof(database::entry_t))};
}

} // namespace REL
