#include "REL/ID.h"

#include "REL/IDDatabase.h"
#include "REL/Module.h"

#include <atomic>
#include <mutex>

namespace REL {

namespace {

// The flag is constant-initialised; the lock is built on first use, since not every library's mutex can be
// constant-initialised. Either way both exist before any lookup, whatever the order of static construction.
constinit std::atomic<bool> loaded{false};

std::mutex& LoadLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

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
