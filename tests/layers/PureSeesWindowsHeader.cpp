// Compiled as a source of the pure layer, which must not see the Windows layer.
#include "SFSE/Windows/Files.h"

namespace EVTTest::layers {

bool Probe() {
    return !SFSE::windows::UniqueHandle();
}

} // namespace EVTTest::layers
