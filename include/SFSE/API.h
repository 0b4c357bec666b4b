#pragma once

#include "SFSE/Interfaces.h"

namespace SFSE {

// Checks the load interface, sets up the log when asked, describes the game executable and keeps this
// plugin's handle and the host's interfaces for the life of the process. A null interface is fatal.
void Init(const LoadInterface* loadInterface, bool logging = true) noexcept;

std::uint32_t StoredPluginHandle() noexcept;
const MessagingInterface* StoredMessagingInterface() noexcept;
const TrampolineInterface* StoredTrampolineInterface() noexcept;
const MenuInterface* StoredMenuInterface() noexcept;

namespace detail {

// Asks the host for an interface record by number and warns when its version is newer than this code knows.
const void* QueryInterfaceRecord(const LoadInterface& loadInterface, std::uint32_t number);

template <class Interface>
const Interface* QueryInterface(const LoadInterface& loadInterface, std::uint32_t number) {
    return static_cast<const Interface*>(QueryInterfaceRecord(loadInterface, number));
}

} // namespace detail

} // namespace SFSE
