// Compiled as a source of the log layer, which must not see the host's records above it.
#include "SFSE/PluginVersionData.h"

namespace EVTTest::layers {

const SFSE::PluginVersionData* (*Probe())() noexcept {
    return &SFSE::OwnVersionRecord;
}

} // namespace EVTTest::layers
