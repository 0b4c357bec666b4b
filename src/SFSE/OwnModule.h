#pragma once

#include "WindowsInclude.h"

namespace SFSE::detail {

// The module that holds this code: the plugin DLL when shipped, a test program when linked into one.
HMODULE OwnModule() noexcept;

} // namespace SFSE::detail
