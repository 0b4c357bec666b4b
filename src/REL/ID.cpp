#include "REL/ID.h"

#include "REL/IDDatabase.h"
#include "REL/Module.h"

#include "SFSE/Fatal.h"
#include "SFSE/TextConversion.h"

#include <atomic>
#include <mutex>
#include <string>

#include <fmt/format.h>

namespace REL {

namespace {

// The flag is constant-initialised; the lock is built on first use, since not every library's mutex can be
// constant-initialised. Either way both exist before any lookup, whatever the order of static construction.
constinit std::atomic<bool> loaded{false};

std::mutex& LoadLock() {
    static std::mutex lock;
    return lock;
}

// The executable's file name, as players find it in the game folder.
std::string ModuleName(const Module& module) {
    const std::wstring& path = module.filename();
    const auto slash = path.find_last_of(L"\\/");
    return SFSE::wide_to_utf8(slash == std::wstring::npos ? path : path.substr(slash + 1))
        .value_or("the game executable");
}

[[noreturn]] void ReportMisplaced(std::uint64_t id, std::uint64_t offset, const Module& module,
                                  const std::string& where) {
    SFSE::report_fatal(fmt::format(
        "The address library gives identifier {} the offset 0x{:X}, which lies {} {}.\nThe address library "
        "file is damaged, or another plugin shared a faulty table; nothing was called, read or written "
        "there.",
        id, offset, where, ModuleName(module)));
}

} // namespace

std::uintptr_t ID::address(Use use) const {
    const Module& module = Module::Current();
    const std::uintptr_t resolved = address();
    const std::uint64_t offset = static_cast<std::uint64_t>(resolved) - module.base();
    // A variable is read whole; of a function, its first byte must be code.
    const std::uint64_t length = use == Use::code ? 1 : sizeof(void*);
    const ImageLayout& layout = module.layout();
    if (!InsideImage(layout, offset, length)) {
        ReportMisplaced(id_, offset, module,
                        fmt::format("outside the 0x{:X} bytes of the image of", layout.size));
    }
    if (!InSectionFor(layout, use, offset, length)) {
        ReportMisplaced(id_, offset, module,
                        use == Use::code ? "in no executable section of" : "in no writable section of");
    }
    return resolved;
}

std::uintptr_t ID::address() const {
    const std::uint64_t base = Module::Current().base();
    IDDatabase& database = IDDatabase::Get();
    if (!loaded.load(std::memory_order_acquire)) {
        const std::lock_guard guard(LoadLock());
        if (!loaded.load(std::memory_order_relaxed)) {
            database.load();
            loaded.store(true, std::memory_order_release);
        }
    }
    return static_cast<std::uintptr_t>(base + database.id2offset(id_));
}

} // namespace REL
