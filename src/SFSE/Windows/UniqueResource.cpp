/*
 * Supplies the calls that release owned system handles and mapped file views.
 */
#include "SFSE/Windows/UniqueResource.h"

#include "WindowsInclude.h"

namespace SFSE::windows::detail {

void HandleTraits::release(void* raw) noexcept {
    CloseHandle(raw);
}

void ViewTraits::release(void* raw) noexcept {
    UnmapViewOfFile(raw);
}

} // namespace SFSE::windows::detail
