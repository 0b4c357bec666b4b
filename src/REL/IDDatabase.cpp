/*
 * Keeps a single identifier table, loads it on first use and answers lookups from it. load_once()
 * lets one thread run load(), which finds the file for the game's version and platform and hands
 * it to load_file(). id2offset() then searches without a lock, so it may only be called after
 * load_once() has returned. An unknown platform, a missing file or an unknown identifier ends in a
 * fatal report.
 */
#include "REL/IDDatabase.h"

#include "AddressLibraryLocation.h"
#include "REL/IdentifierSearch.h"
#include "REL/Module.h"
#include "SFSE/Fatal.h"

#include <filesystem>

#include <fmt/format.h>

namespace REL {

IDDatabase& IDDatabase::Get() {
    static IDDatabase database;
    return database;
}

void IDDatabase::load_once() {
    // Pairs with the release store below: a thread that reads true here also sees the finished
    // table, and skips the mutex.
    if (loaded_.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard guard(load_lock_);
    // A thread that waited for the lock while another one loaded finds the flag set and does not
    // load again; the mutex already orders this read, so relaxed is enough.
    if (!loaded_.load(std::memory_order_relaxed)) {
        load();
        // Set only once load() has returned, so a load that throws leaves the flag false and the
        // next caller tries again.
        loaded_.store(true, std::memory_order_release);
    }
}

void IDDatabase::load() {
    const Version version = Module::Current().version();
    const AddressLibraryFile file = addresslib_filename();
    load_file(file.path, version, file.platform);
}

AddressLibraryFile IDDatabase::addresslib_filename() {
    const Version version = Module::Current().version();
    // The file is looked for from the working directory, so the result depends on what that is at
    // the first lookup.
    const std::filesystem::path directory = std::filesystem::current_path();

    const std::int32_t platform = addresslib::DetectPlatform();
    if (platform == addresslib::kUnknownPlatform) {
        SFSE::report_fatal("Failed to identify game runtime platform,This means the address library is "
                           "incompatible for this platform.");
    }

    const std::filesystem::path path = addresslib::AddressLibraryPath(directory, version, platform);
    if (!addresslib::PathExists(path)) {
        // UTF-8, like every message, so a folder name outside the system code page still reads right.
        const auto shown = SFSE::wide_to_utf8(path.native());
        SFSE::report_fatal(
            fmt::format("Failed to find address library file: \n{}", shown ? *shown : "<unknown filename>"));
    }
    return {path.wstring(), platform};
}

std::uint64_t IDDatabase::id2offset(std::uint64_t id) const {
    const database::entry_t* const found = database::find_entry(table_, id);
    if (found == nullptr) {
        SFSE::report_fatal(fmt::format("Failed to find the id within the address library: {}\nCompiled "
                                       "IDDatabase version: {}\nThis means "
                                       "this script extender plugin is incompatible with the address library "
                                       "for this version of the game, "
                                       "and thus does not support it.",
                                       id, database::kSupportedFormat));
    }
    return found->offset;
}

} // namespace REL
