/*
 * Resolves an address library identifier to an address in the running game: the module's base plus
 * the offset the database gives. The plain address() returns that sum as it is; address(Use)
 * starts from the same sum and then holds it against the image's layout, ending in a fatal report
 * when it lies outside the image or in no section fit for the use.
 */
#include "REL/ID.h"

#include "REL/IDDatabase.h"
#include "REL/Module.h"

#include "SFSE/Fatal.h"

#include <filesystem>
#include <string>

#include <fmt/format.h>

namespace REL {

namespace {

// The executable's file name, as players find it in the game folder.
std::string ModuleName() {
    return SFSE::wide_to_utf8(std::filesystem::path(Module::Current().filename()).filename().native())
        .value_or("the game executable");
}

[[noreturn]] void ReportMisplaced(std::uint64_t id, std::uint64_t offset, const std::string& where) {
    SFSE::report_fatal(fmt::format(
        "The address library gives identifier {} the offset 0x{:X}, which lies {} {}.\nThe address library "
        "file is damaged, or another plugin shared a faulty table; nothing was called, read or written "
        "there.",
        id, offset, where, ModuleName()));
}

} // namespace

std::uintptr_t ID::address(Use use) const {
    const Module& module = Module::Current();
    const std::uintptr_t resolved = address();
    // Unsigned subtraction gives back the database's offset even where adding the base wrapped
    // around, so a huge offset still fails the image check.
    const std::uint64_t offset = static_cast<std::uint64_t>(resolved) - module.base();
    // A variable is read whole; of a function, its first byte must be code.
    const std::uint64_t length = use == Use::code ? 1 : sizeof(void*);
    const ImageLayout& layout = module.layout();
    // Tested before the sections only to word the report: InSectionFor refuses an offset outside
    // the image too, but could not tell the two cases apart.
    if (!InsideImage(layout, offset, length)) {
        ReportMisplaced(id_, offset, fmt::format("outside the 0x{:X} bytes of the image of", layout.size));
    }
    if (!InSectionFor(layout, use, offset, length)) {
        ReportMisplaced(id_, offset,
                        use == Use::code ? "in no executable section of" : "in no writable section of");
    }
    return resolved;
}

std::uintptr_t ID::address() const {
    const std::uint64_t base = Module::Current().base();
    IDDatabase& database = IDDatabase::Get();
    // Has to come before id2offset, which searches the table without loading it.
    database.load_once();
    return static_cast<std::uintptr_t>(base + database.id2offset(id_));
}

} // namespace REL
