// Compiled as a source of the log layer, which must not see REL above it.
#include "REL/Module.h"

namespace EVTTest::layers {

const REL::Module& (*Probe())() {
    return &REL::Module::Current;
}

} // namespace EVTTest::layers
