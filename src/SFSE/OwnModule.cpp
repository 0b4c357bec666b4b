/*
 * Finds the module that contains this code by asking Windows which module an address inside it
 * belongs to.
 */
#include "SFSE/OwnModule.h"

namespace SFSE::detail {

HMODULE OwnModule() noexcept {
    HMODULE module = nullptr;
    // With the address flag the name parameter is read as an address, hence the cast. The
    // reference count stays unchanged, so no FreeLibrary is owed.
    const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&OwnModule), &module)) {
        return nullptr;
    }
    return module;
}

} // namespace SFSE::detail
