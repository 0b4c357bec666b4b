/*
 * Owns one Windows handle and closes it once; a moved-from object holds null and closes nothing.
 */
#include "REL/UniqueHandle.h"

#include "WindowsInclude.h"

#include <utility>

namespace REL::detail {

// Some Windows calls report failure as INVALID_HANDLE_VALUE and others as null; folding the first
// into null leaves a single empty state to test for.
UniqueHandle::UniqueHandle(void* handle) noexcept
    : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}

UniqueHandle::UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept {
    // Without this test, a self-move would close the handle.
    if (this != &other) {
        reset();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

UniqueHandle::~UniqueHandle() {
    reset();
}

void UniqueHandle::reset() noexcept {
    if (handle_ != nullptr) {
        CloseHandle(std::exchange(handle_, nullptr));
    }
}

} // namespace REL::detail
