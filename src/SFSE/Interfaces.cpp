/*
 * Passes plugin calls on to the function pointers the host supplies in its interface structures.
 */
#include "SFSE/Interfaces.h"

#include "SFSE/Logger.h"

namespace SFSE {

// The host's function takes the sender before the listener, the reverse of this method's order. A
// refusal is logged here and still returned.
bool MessagingInterface::RegisterListener(std::uint32_t plugin, EventCallback listener,
                                          const char* sender) const {
    const bool registered = registerListener(plugin, sender, listener);
    if (!registered) {
        log::emit(log::Level::error, "Failed to register messaging listener for {}", sender);
    }
    return registered;
}

void* TrampolineInterface::AllocateFromHostPool(std::uint32_t plugin, std::uint64_t size) const {
    return allocateFromBranchPool(plugin, size);
}

} // namespace SFSE
