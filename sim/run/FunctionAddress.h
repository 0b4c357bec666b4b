#pragma once

namespace EVTSim {

// A function's address as a data pointer, for the import hooks' replacements and for the game's entry points,
// whose offsets from the executable's base go into the address library. The x64 ABI gives both the same size.
template <class Function> void* FunctionAddress(Function* function) {
    return reinterpret_cast<void*>(function);
}

} // namespace EVTSim
