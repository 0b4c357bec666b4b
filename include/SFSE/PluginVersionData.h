#pragma once

#include <cstddef>
#include <cstdint>

namespace SFSE {

// The record a plugin exports as "SFSEPlugin_Version" for the host to read, byte for byte.
struct PluginVersionData {
    std::uint32_t dataVersion;
    std::uint32_t pluginVersion;
    char pluginName[256];
    char author[256];
    std::uint32_t compatibilityFlags;
    std::uint32_t runtimeCompatibilityFlags;
    std::uint8_t reserved[80];
};
static_assert(offsetof(PluginVersionData, pluginVersion) == 0x004);
static_assert(offsetof(PluginVersionData, pluginName) == 0x008);
static_assert(offsetof(PluginVersionData, author) == 0x108);
static_assert(offsetof(PluginVersionData, compatibilityFlags) == 0x208);
static_assert(offsetof(PluginVersionData, runtimeCompatibilityFlags) == 0x20C);
static_assert(offsetof(PluginVersionData, reserved) == 0x210);
static_assert(sizeof(PluginVersionData) == 0x260);

// This plugin's own exported record, found through the export table of the module holding this code.
[[nodiscard]] const PluginVersionData* OwnVersionRecord() noexcept;

} // namespace SFSE
