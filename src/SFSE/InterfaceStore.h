#pragma once

#include "SFSE/Interfaces.h"

#include <mutex>

namespace SFSE::detail {

// What the host handed over at load: filled once under the lock, read without it afterwards.
struct InterfaceStore {
    std::uint32_t pluginHandle = kInvalidPluginHandle;
    const TrampolineInterface* trampolineInterface = nullptr;
    const MessagingInterface* messagingInterface = nullptr;
    const MenuInterface* menuInterface = nullptr;
    std::mutex lock;
    bool initialised = false;

    static InterfaceStore& Get();
};

} // namespace SFSE::detail
