#pragma once

#include "ImportHook.h"

#include <optional>
#include <string_view>

namespace EVTTest {

// Redirects one imported function of a loaded module for the life of the object (through the simulated
// host's import hook), so a test can watch what the plugin asks of Windows without changing the plugin.
class ImportPatch {
public:
    ImportPatch(void* module, std::string_view dll, std::string_view function, void* replacement)
        : hook_(EVTSim::ImportHook::Install(module, dll, function, replacement)) {}

    bool active() const { return hook_.has_value(); }
    void* original() const { return hook_ ? hook_->original() : nullptr; }

private:
    std::optional<EVTSim::ImportHook> hook_;
};

} // namespace EVTTest
