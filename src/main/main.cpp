#include "MessageListener.h"
#include "REL/Version.h"
#include "SFSE/API.h"
#include "SFSE/Fatal.h"
#include "SFSE/Logger.h"
#include "SFSE/PluginVersionData.h"
#include "SFSE/Trampoline.h"
#include "SFSE/Windows/Modules.h"
#include "Settings.h"
#include "main/PluginInfo.h"

#include <cstring>
#include <string_view>

using SFSE::log::emit;
using SFSE::log::Level;

namespace {

bool Load(const SFSE::LoadInterface* loadInterface) {
    SFSE::Init(loadInterface, true);

    // The library always exports its record, so it is there to read.
    const SFSE::PluginVersionData* record = SFSE::OwnVersionRecord();
    const std::string gameVersion = loadInterface->GameVersion().text(".");
    const std::string pluginVersion = REL::Version::FromPacked(record->pluginVersion).text(".");
    const std::string_view pluginName(record->pluginName,
                                      strnlen(record->pluginName, sizeof(record->pluginName)));
    emit(Level::info, "{} version {} is loading into Starfield {}", pluginName, pluginVersion, gameVersion);
    // Copies of the plugin under other names write to the same log: this line tells their blocks apart.
    const auto ownPath = SFSE::windows::own_module_file_name();
    emit(Level::info, "Loaded from {}",
         ownPath ? SFSE::wide_to_utf8(*ownPath).value_or("an unknown file") : "an unknown file");

    SFSE::ReserveTrampoline(256, true);
    EVTSettings::StartWatchingSettings();
    EVTSettings::LoadSettings();

    const SFSE::MessagingInterface* messaging = SFSE::StoredMessagingInterface();
    if (messaging != nullptr &&
        messaging->RegisterListener(SFSE::StoredPluginHandle(), EVTProcess::MessageListener)) {
        emit(Level::info, "Message listener registered");
        return true;
    }
    emit(Level::info, "Message listener not registered");
    return false;
}

} // namespace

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

extern "C" __declspec(dllexport) bool SFSEPlugin_Load(const SFSE::LoadInterface* loadInterface) {
    static constexpr SFSE::log::FailureNotice notice{Level::info, "Loading stopped",
                                                     "Loading stopped by an unknown error"};
    bool loaded = false;
    SFSE::log::run_guarded(notice, [&] { loaded = Load(loadInterface); });
    return loaded;
}
