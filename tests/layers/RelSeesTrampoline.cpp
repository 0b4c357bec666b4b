// Compiled as a source of REL, which must not see the host glue and trampoline above it.
#include "SFSE/Trampoline.h"

namespace EVTTest::layers {

SFSE::Trampoline& (*Probe())() {
    return &SFSE::DefaultTrampoline;
}

} // namespace EVTTest::layers
