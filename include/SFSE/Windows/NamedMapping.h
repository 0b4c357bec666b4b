#pragma once

#include "SFSE/Windows/UniqueResource.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace SFSE::windows {

// A named, paging-file-backed mapping shared by every module of the process (and of the session) that uses
// the same name, mapped read-write into this process.
class NamedMapping {
public:
    NamedMapping() = default;

    // Maps an existing mapping of that name; empty when none exists or it cannot be mapped at that size.
    [[nodiscard]] static NamedMapping open(const std::wstring& name, std::uint64_t size);

    // Maps the existing mapping of that name or, when there is none, a new one of that size; empty on
    // failure.
    [[nodiscard]] static NamedMapping open_or_create(const std::wstring& name, std::uint64_t size);

    explicit operator bool() const noexcept { return static_cast<bool>(view_); }
    std::span<std::byte> bytes() const noexcept { return bytes_; }

    // Gives back the view, then the mapping.
    void reset() noexcept;

private:
    static NamedMapping map(UniqueHandle mapping, std::uint64_t size);

    // Declared in this order so that destruction unmaps the view before it closes the handle.
    UniqueHandle mapping_;
    MappedView view_;
    std::span<std::byte> bytes_;
};

} // namespace SFSE::windows
