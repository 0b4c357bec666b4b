#pragma once

#include "SFSE/Interfaces.h"

namespace SFSE {

// Checks the load interface, sets up the log when asked, describes the game executable and keeps this
// plugin's handle and the host's interfaces for the life of the process. A null interface is fatal.
void Init(const LoadInterface* loadInterface, bool logging = true) noexcept;

[[nodiscard]] std::uint32_t StoredPluginHandle() noexcept;
[[nodiscard]] const MessagingInterface* StoredMessagingInterface() noexcept;
[[nodiscard]] const TrampolineInterface* StoredTrampolineInterface() noexcept;
[[nodiscard]] const MenuInterface* StoredMenuInterface() noexcept;

} // namespace SFSE
