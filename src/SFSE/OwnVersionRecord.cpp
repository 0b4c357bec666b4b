/*
 * Looks up the plugin's version record among the exports of the module this code is in.
 */
#include "SFSE/PluginVersionData.h"

#include "SFSE/OwnModule.h"

namespace SFSE {

const PluginVersionData* OwnVersionRecord() noexcept {
    const HMODULE module = detail::OwnModule();
    if (module == nullptr) {
        return nullptr;
    }
    // For exported data GetProcAddress gives the address of the data itself, and null when there
    // is no such export.
    return reinterpret_cast<const PluginVersionData*>(GetProcAddress(module, "SFSEPlugin_Version"));
}

} // namespace SFSE
