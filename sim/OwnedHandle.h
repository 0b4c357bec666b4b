/*
 * Ownership of the handle moves from object to object and ends in one CloseHandle call; null means
 * nothing is owned.
 */
#pragma once

#include <utility>

namespace sim {

// A Windows kernel object handle that this code owns and closes.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(void* handle) : handle_(handle) {}
    ~OwnedHandle() { Close(); }
    // The source is left null, so its destructor does not close the handle that moved here.
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        // Without this check a self-move would close the handle it is meant to keep.
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    void* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    void Close() noexcept;

    void* handle_ = nullptr;
};

} // namespace sim
