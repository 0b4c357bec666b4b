#include "REL/Version.h"
#include "SFSE/API.h"
#include "SFSE/Logger.h"
#include "SFSE/PluginVersionData.h"
#include "SFSE/Trampoline.h"
#include "main/MessageListener.h"
#include "main/Settings.h"
#include "main/SettingsWatcher.h"

#include <cstring>
#include <exception>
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

    SFSE::ReserveTrampoline(256, true);
    EVTSettings::StartWatchingSettings();
    EVTSettings::LoadSettings();

    const SFSE::MessagingInterface* messaging = SFSE::StoredMessagingInterface();
    if (messaging != nullptr && messaging->RegisterListener(MessageListener)) {
        emit(Level::info, "Message listener registered");
        return true;
    }
    emit(Level::info, "Message listener not registered");
    return false;
}

} // namespace

extern "C" __declspec(dllexport) bool SFSEPlugin_Load(const SFSE::LoadInterface* loadInterface) {
    // The host is no C++ caller: nothing may be thrown back into it.
    try {
        return Load(loadInterface);
    } catch (const std::exception& failure) {
        emit(Level::info, "Loading stopped: {}", failure.what());
    } catch (...) {
        emit(Level::info, "Loading stopped by an unknown error");
    }
    return false;
}
