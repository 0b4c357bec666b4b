#pragma once

namespace REL::detail {

// Owns one kernel handle (a file, a file mapping, a mutex) and closes it when destroyed. Both null and the
// invalid-handle value that some Windows calls return on failure count as "no handle".
class UniqueHandle {
public:
    UniqueHandle() noexcept = default;
    explicit UniqueHandle(void* handle) noexcept;
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept;
    UniqueHandle& operator=(UniqueHandle&& other) noexcept;
    ~UniqueHandle();

    void* get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

    // Closes the handle now, if there is one.
    void reset() noexcept;

private:
    void* handle_ = nullptr;
};

} // namespace REL::detail
