#pragma once

#include "REL/Version.h"

#include <cstddef>
#include <cstdint>

// The host's records, laid out as the host hands them out: little-endian, 8-byte pointers, plain C functions.
// Their operations call the host with the plugin handle they are given and read nothing else of this plugin.
namespace SFSE {

inline constexpr std::uint32_t kInvalidPluginHandle = 0xFFFFFFFF;

class LoadInterface {
public:
    REL::Version GameVersion() const { return REL::Version::FromPacked(runtimeVersion); }
    std::uint32_t PluginHandle() const { return getPluginHandle(); }
    void* Query(std::uint32_t number) const { return queryInterface(number); }

    std::uint32_t sfseVersion;
    std::uint32_t runtimeVersion;
    std::uint64_t unused08;
    void* (*queryInterface)(std::uint32_t number);
    std::uint32_t (*getPluginHandle)();
    void* (*unused20)(void*);
};
static_assert(offsetof(LoadInterface, runtimeVersion) == 0x04);
static_assert(offsetof(LoadInterface, queryInterface) == 0x10);
static_assert(offsetof(LoadInterface, getPluginHandle) == 0x18);
static_assert(offsetof(LoadInterface, unused20) == 0x20);

class MessagingInterface {
public:
    static constexpr std::uint32_t kNumber = 1;
    static constexpr std::uint32_t kVersion = 1;

    struct Message {
        const char* sender;
        std::uint32_t type;
        std::uint32_t dataLen;
        void* data;
    };
    static_assert(offsetof(Message, type) == 0x08);

    using EventCallback = void (*)(Message* message);

    // Registers the plugin's listener for messages from the sender; logs the host's refusal.
    [[nodiscard]] bool RegisterListener(std::uint32_t plugin, EventCallback listener,
                                        const char* sender = "SFSE") const;

    std::uint32_t interfaceVersion;
    bool (*registerListener)(std::uint32_t listener, const char* sender, EventCallback callback);
    bool (*dispatch)(std::uint32_t sender, std::uint32_t type, void* data, std::uint32_t dataLen,
                     const char* receiver);
};
static_assert(offsetof(MessagingInterface, registerListener) == 0x08);
static_assert(offsetof(MessagingInterface, dispatch) == 0x10);

class TrampolineInterface {
public:
    static constexpr std::uint32_t kNumber = 2;
    static constexpr std::uint32_t kVersion = 1;

    // A block of the host's branch pool for the plugin, or null; the block stays the host's.
    [[nodiscard]] void* AllocateFromHostPool(std::uint32_t plugin, std::uint64_t size) const;

    std::uint32_t interfaceVersion;
    void* (*allocateFromBranchPool)(std::uint32_t plugin, std::uint64_t size);
    void* (*allocateFromLocalPool)(std::uint32_t plugin, std::uint64_t size);
};
static_assert(offsetof(TrampolineInterface, allocateFromBranchPool) == 0x08);
static_assert(offsetof(TrampolineInterface, allocateFromLocalPool) == 0x10);

class MenuInterface {
public:
    static constexpr std::uint32_t kNumber = 3;
    static constexpr std::uint32_t kVersion = 1;

    std::uint32_t interfaceVersion;
    void (*registerForMenuEvents)(void* callback);
};
static_assert(offsetof(MenuInterface, registerForMenuEvents) == 0x08);

} // namespace SFSE
