/*
 * Opens or creates a named block of shared memory and maps it for reading and writing. Both entry
 * points obtain a mapping handle and pass it to map, which builds the view and fills the result. A
 * failure at either step gives back a default object rather than an error.
 */
#include "SFSE/Windows/NamedMapping.h"

#include "WindowsInclude.h"

#include <utility>

namespace SFSE::windows {

NamedMapping NamedMapping::open(const std::wstring& name, std::uint64_t size) {
    return map(UniqueHandle(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str())), size);
}

NamedMapping NamedMapping::open_or_create(const std::wstring& name, std::uint64_t size) {
    UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str()));
    if (!mapping) {
        // The 64-bit size travels as two halves: 0x100000010 becomes high 1 and low 0x10.
        mapping = UniqueHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                  static_cast<DWORD>(size >> 32), static_cast<DWORD>(size),
                                                  name.c_str()));
    }
    return map(std::move(mapping), size);
}

NamedMapping NamedMapping::map(UniqueHandle mapping, std::uint64_t size) {
    NamedMapping result;
    if (!mapping) {
        return result;
    }
    MappedView view(
        MapViewOfFile(mapping.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(size)));
    if (!view) {
        return result;
    }
    result.bytes_ = {static_cast<std::byte*>(view.get()), static_cast<std::size_t>(size)};
    result.mapping_ = std::move(mapping);
    result.view_ = std::move(view);
    return result;
}

void NamedMapping::reset() noexcept {
    // Cleared before the view goes, so bytes_ does not refer to unmapped memory.
    bytes_ = {};
    view_.reset();
    mapping_.reset();
}

} // namespace SFSE::windows
