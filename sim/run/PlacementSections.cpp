#include "run/PlacementSections.h"

#include "WindowsInclude.h"

// "b": no bytes in the file; "x" executable, "w" writable. The loader maps them zero-filled and the pages
// cost nothing until written. Their order and size put the code section's end between the real files'
// functions and their player variable, whatever the size of the sections before them.
asm(".section .simcode,\"bx\"\n"
    ".p2align 12\n"
    "EvtSimCodePlacement:\n"
    ".space 0x3400000\n"
    ".section .simdata,\"bw\"\n"
    ".p2align 12\n"
    "EvtSimDataPlacement:\n"
    ".space 0x3C00000\n"
    ".text\n");

extern "C" char EvtSimCodePlacement[];
extern "C" char EvtSimDataPlacement[];

namespace EVTSim {

namespace {

std::uint64_t OffsetOf(const void* address) {
    return reinterpret_cast<std::uintptr_t>(address) -
           reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

} // namespace

std::uint64_t OwnImageSize() {
    const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    return nt->OptionalHeader.SizeOfImage;
}

PlacementSection CodePlacementSection() {
    return {OffsetOf(EvtSimCodePlacement), 0x3400000};
}

PlacementSection DataPlacementSection() {
    return {OffsetOf(EvtSimDataPlacement), 0x3C00000};
}

} // namespace EVTSim
