#include "SFSE/PluginVersionData.h"

#include "main/PluginInfo.h"

// Read by the host before it calls anything, so it is constant data fixed when the library is built.
extern "C" __declspec(dllexport) constinit const SFSE::PluginVersionData SFSEPlugin_Version{
    .dataVersion = 1,
    .pluginVersion = EVTPlugin::kVersion.Packed(),
    .pluginName = EVERTHRUST_PLUGIN_NAME,
    .author = EVERTHRUST_PLUGIN_AUTHOR,
    .compatibilityFlags = 2,
    .runtimeCompatibilityFlags = 1,
    .reserved = {},
};
