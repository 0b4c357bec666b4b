/*
 * Closing also nulls handle_, so a second Close does nothing.
 */
#include "OwnedHandle.h"

#include "WindowsInclude.h"

namespace sim {

void OwnedHandle::Close() noexcept {
    if (handle_ != nullptr) {
        CloseHandle(handle_);
        handle_ = nullptr;
    }
}

} // namespace sim
