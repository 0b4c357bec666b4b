/*
 * Fixes the binary contract between the host and a plugin DLL as plain data and tables of function
 * pointers. The loader reads a PluginVersionRecord out of the DLL and then calls its load function
 * with a LoadInterface. Through that table the plugin asks for the messaging, trampoline and menu
 * tables by number, and its PluginHandle is the first argument of the messaging and trampoline
 * calls. The offsets hold only where pointers take eight bytes, so a 32-bit build stops at the
 * asserts.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The records the simulated script extender exchanges with a plugin. Plugins read these at fixed byte
// offsets, so each layout is pinned by static_asserts: a mismatch with the plugin's own view shows here, not
// at run time.
namespace EVTSim::host {

// What a plugin exports as "SFSEPlugin_Version".
struct PluginVersionRecord {
    std::uint32_t formatVersion;
    std::uint32_t packedVersion;
    // Nothing forces a plugin to put a NUL inside the 256 bytes, so a reader must stop at the
    // array's end by itself.
    char name[256];
    char author[256];
    std::uint32_t compatibilityFlags;
    std::uint32_t secondCompatibilityFlags;
    std::uint8_t reserved[80];
};
static_assert(std::is_standard_layout_v<PluginVersionRecord>);
static_assert(offsetof(PluginVersionRecord, formatVersion) == 0x000);
static_assert(offsetof(PluginVersionRecord, packedVersion) == 0x004);
static_assert(offsetof(PluginVersionRecord, name) == 0x008);
static_assert(offsetof(PluginVersionRecord, author) == 0x108);
static_assert(offsetof(PluginVersionRecord, compatibilityFlags) == 0x208);
static_assert(offsetof(PluginVersionRecord, secondCompatibilityFlags) == 0x20C);
static_assert(offsetof(PluginVersionRecord, reserved) == 0x210);
// 0x210 plus the 80 (0x50) reserved bytes is 0x260, so the record has no padding at its end.
static_assert(sizeof(PluginVersionRecord) == 0x260);

using PluginHandle = std::uint32_t;

struct LoadInterface {
    std::uint32_t hostVersion;
    std::uint32_t gameVersion;
    // Two four-byte versions and these eight bytes fill 0x00 to 0x0F, which puts queryInterface at
    // 0x10.
    std::uint64_t reserved;
    void* (*queryInterface)(std::uint32_t number);
    PluginHandle (*getPluginHandle)();
    void* (*pluginInfoByName)(const char* name);
};
static_assert(std::is_standard_layout_v<LoadInterface>);
static_assert(offsetof(LoadInterface, hostVersion) == 0x00);
static_assert(offsetof(LoadInterface, gameVersion) == 0x04);
static_assert(offsetof(LoadInterface, queryInterface) == 0x10);
static_assert(offsetof(LoadInterface, getPluginHandle) == 0x18);
static_assert(offsetof(LoadInterface, pluginInfoByName) == 0x20);
static_assert(sizeof(LoadInterface) == 0x28);

// The host's own message layout; plugins rely only on the type at offset 8.
struct Message {
    const char* sender;
    std::uint32_t type;
    std::uint32_t dataLength;
    void* data;
};
static_assert(std::is_standard_layout_v<Message>);
static_assert(offsetof(Message, type) == 0x08);

using MessageListener = void (*)(Message* message);

struct MessagingInterface {
    // Four bytes of padding follow, since the pointer after it needs eight-byte alignment; the
    // trampoline and menu tables start the same way. The asserts pin offsets but no total size, so
    // a new function can go at the end but not in between.
    std::uint32_t interfaceVersion;
    bool (*registerListener)(PluginHandle handle, const char* sender, MessageListener listener);
    bool (*dispatch)(PluginHandle handle, std::uint32_t type, void* data, std::uint32_t length,
                     const char* receiver);
};
static_assert(std::is_standard_layout_v<MessagingInterface>);
static_assert(offsetof(MessagingInterface, interfaceVersion) == 0x00);
static_assert(offsetof(MessagingInterface, registerListener) == 0x08);
static_assert(offsetof(MessagingInterface, dispatch) == 0x10);

struct TrampolineInterface {
    std::uint32_t interfaceVersion;
    void* (*allocateFromBranchPool)(PluginHandle handle, std::uint64_t size);
    void* (*allocateFromLocalPool)(PluginHandle handle, std::uint64_t size);
};
static_assert(std::is_standard_layout_v<TrampolineInterface>);
static_assert(offsetof(TrampolineInterface, interfaceVersion) == 0x00);
static_assert(offsetof(TrampolineInterface, allocateFromBranchPool) == 0x08);
static_assert(offsetof(TrampolineInterface, allocateFromLocalPool) == 0x10);

struct MenuInterface {
    std::uint32_t interfaceVersion;
    void (*registerCallback)(void* callback);
};
static_assert(std::is_standard_layout_v<MenuInterface>);
static_assert(offsetof(MenuInterface, interfaceVersion) == 0x00);
static_assert(offsetof(MenuInterface, registerCallback) == 0x08);

// The numbers a plugin passes to the load interface's queryInterface.
enum class InterfaceNumber : std::uint32_t {
    messaging = 1,
    trampoline = 2,
    menu = 3,
};

} // namespace EVTSim::host
