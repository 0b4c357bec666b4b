/*
 * Stores what the host hands over at load and gives it back through the Stored functions. Init()
 * has to run first: until then the handle is kInvalidPluginHandle and the interface pointers are
 * null. It fills the store under the lock while the getters read without it, so it must have
 * finished before other threads call them. Once the store is filled, a further Init() leaves it as
 * it is.
 */
#include "SFSE/API.h"

#include "REL/Module.h"
#include "SFSE/Fatal.h"
#include "SFSE/Logger.h"

#include <mutex>

namespace SFSE {
namespace detail {
namespace {

// What the host handed over at load: filled once under the lock, read without it afterwards.
struct InterfaceStore {
    std::uint32_t pluginHandle = kInvalidPluginHandle;
    const TrampolineInterface* trampolineInterface = nullptr;
    const MessagingInterface* messagingInterface = nullptr;
    const MenuInterface* menuInterface = nullptr;
    std::mutex lock;
    bool initialised = false;

    static InterfaceStore& Get() {
        static InterfaceStore store;
        return store;
    }
};

// Asks the host for an interface record by number and warns when its version is newer than this code knows.
const void* QueryInterfaceRecord(const LoadInterface& loadInterface, std::uint32_t number) {
    const void* record = loadInterface.Query(number);
    // The record's first four bytes are read as its version. A version above 1 only brings a
    // warning; the record is still returned and used.
    if (record != nullptr && *static_cast<const std::uint32_t*>(record) > 1) {
        log::emit(log::Level::warning, "interface definition is out of date");
    }
    return record;
}

// The cast is unchecked, so the number passed must belong to Interface; Init() takes both from the
// same type.
template <class Interface>
const Interface* QueryInterface(const LoadInterface& loadInterface, std::uint32_t number) {
    return static_cast<const Interface*>(QueryInterfaceRecord(loadInterface, number));
}

} // namespace
} // namespace detail

void Init(const LoadInterface* loadInterface, bool logging) noexcept {
    if (loadInterface == nullptr) {
        // Does not return, so the code below can dereference loadInterface.
        report_fatal("interface is null");
    }
    // Started before the interfaces are queried, so that their version warnings find the log
    // already running.
    if (logging) {
        log::start_logging();
    }
    static constexpr log::FailureNotice notice{log::Level::error, "host interfaces could not be stored",
                                               "host interfaces could not be stored"};
    // The module is looked up ahead of the interfaces, so a game whose version cannot be read ends
    // in a fatal report during load rather than at the first identifier lookup.
    log::run_guarded(notice, [&] {
        (void)REL::Module::Current();

        auto& store = detail::InterfaceStore::Get();
        const std::scoped_lock guard(store.lock);
        // Asked under the lock, so of two concurrent calls the second waits and then finds the
        // store filled.
        if (!store.initialised) {
            store.pluginHandle = loadInterface->PluginHandle();
            store.messagingInterface =
                detail::QueryInterface<MessagingInterface>(*loadInterface, MessagingInterface::kNumber);
            store.trampolineInterface =
                detail::QueryInterface<TrampolineInterface>(*loadInterface, TrampolineInterface::kNumber);
            store.menuInterface =
                detail::QueryInterface<MenuInterface>(*loadInterface, MenuInterface::kNumber);
            // Set last: should a query throw, the flag stays false and a later Init() asks for
            // everything again.
            store.initialised = true;
        }
    });
}

std::uint32_t StoredPluginHandle() noexcept {
    return detail::InterfaceStore::Get().pluginHandle;
}

// Can be null after Init() too, since a null answer from the host is stored as it came; the same
// holds for the two getters below.
const MessagingInterface* StoredMessagingInterface() noexcept {
    return detail::InterfaceStore::Get().messagingInterface;
}

const TrampolineInterface* StoredTrampolineInterface() noexcept {
    return detail::InterfaceStore::Get().trampolineInterface;
}

const MenuInterface* StoredMenuInterface() noexcept {
    return detail::InterfaceStore::Get().menuInterface;
}

} // namespace SFSE
