#pragma once

#include <cstdint>
#include <utility>

namespace SFSE::windows {

// Owns one operating-system resource and gives it back when destroyed. Move-only: exactly one owner ever
// releases a resource. `Traits` says which raw values mean "nothing" and how the resource is given back.
template <class Traits> class UniqueResource {
public:
    UniqueResource() noexcept = default;
    explicit UniqueResource(void* raw) noexcept : raw_(Traits::is_valid(raw) ? raw : nullptr) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) {
            reset();
            raw_ = std::exchange(other.raw_, nullptr);
        }
        return *this;
    }
    ~UniqueResource() { reset(); }

    void* get() const noexcept { return raw_; }
    explicit operator bool() const noexcept { return raw_ != nullptr; }

    // Gives the resource back now, if there is one.
    void reset() noexcept {
        if (raw_ != nullptr) {
            Traits::release(std::exchange(raw_, nullptr));
        }
    }

private:
    void* raw_ = nullptr;
};

namespace detail {

// The value some calls return instead of a handle on failure; no header is needed to spell it.
inline void* invalid_handle_value() noexcept {
    return reinterpret_cast<void*>(~std::uintptr_t{0});
}

struct HandleTraits {
    static bool is_valid(void* raw) noexcept { return raw != nullptr && raw != invalid_handle_value(); }
    static void release(void* raw) noexcept;
};

struct ViewTraits {
    static bool is_valid(void* raw) noexcept { return raw != nullptr; }
    static void release(void* raw) noexcept;
};

} // namespace detail

// A kernel handle (a file, a file mapping, a mutex, a thread, an event); null and the invalid-handle value
// both count as none.
using UniqueHandle = UniqueResource<detail::HandleTraits>;

// A mapped view of a file mapping. It keeps the mapping's memory alive on its own, but whoever also holds the
// mapping's handle must give the view back first.
using MappedView = UniqueResource<detail::ViewTraits>;

} // namespace SFSE::windows
