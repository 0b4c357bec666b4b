#include "SFSE/Interfaces.h"

#include "SFSE/API.h"
#include "SFSE/Logger.h"

namespace SFSE {

bool MessagingInterface::RegisterListener(EventCallback listener, const char* sender) const {
    const bool registered = registerListener(StoredPluginHandle(), sender, listener);
    if (!registered) {
        log::emit(log::Level::error, "Failed to register messaging listener for {}", sender);
    }
    return registered;
}

void* TrampolineInterface::AllocateFromHostPool(std::uint64_t size) const {
    return allocateFromBranchPool(StoredPluginHandle(), size);
}

} // namespace SFSE
