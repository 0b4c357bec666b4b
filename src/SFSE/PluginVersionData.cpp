/*
 * Finds the version record the plugin exports by name, going through the Windows wrappers; null
 * without a module handle.
 */
#include "SFSE/PluginVersionData.h"

#include "SFSE/Windows/Modules.h"

namespace SFSE {

const PluginVersionData* OwnVersionRecord() noexcept {
    const windows::ModuleAddress module = windows::own_module();
    if (module == nullptr) {
        return nullptr;
    }
    return static_cast<const PluginVersionData*>(windows::find_export(module, "SFSEPlugin_Version"));
}

} // namespace SFSE
