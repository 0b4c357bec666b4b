/*
 * Provides named shared memory and a named mutex for use between processes. A mapping is opened or
 * created by name and then turned into a view by map, which hands back a default object when
 * either step fails. The mutex is created or opened unowned, then taken and given back by the same
 * thread.
 */
#include "SFSE/Windows/SharedMemory.h"

#include "WindowsInclude.h"

#include <utility>

namespace SFSE::windows {

NamedMapping NamedMapping::open(const std::wstring& name, std::uint64_t size) {
    return map(UniqueHandle(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str())), size);
}

NamedMapping NamedMapping::open_or_create(const std::wstring& name, std::uint64_t size) {
    UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str()));
    if (!mapping) {
        // If another process created the name since the failed open, this returns a handle to that
        // mapping, whose size stays as it was.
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
    // An existing mapping too small for a view of this size makes the call fail.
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
    bytes_ = {};
    view_.reset();
    mapping_.reset();
}

NamedMutex NamedMutex::open_or_create(const std::wstring& name) {
    NamedMutex result;
    result.mutex_ = UniqueHandle(CreateMutexW(nullptr, FALSE, name.c_str()));
    return result;
}

// Waits without limit, so there is no timeout result. Both Taken values mean the mutex is held and
// must be given back; nullopt means the wait failed and it is not.
std::optional<NamedMutex::Taken> NamedMutex::take() noexcept {
    switch (WaitForSingleObject(mutex_.get(), INFINITE)) {
    case WAIT_OBJECT_0:
        return Taken::cleanly;
    case WAIT_ABANDONED:
        return Taken::abandoned;
    default:
        return std::nullopt;
    }
}

void NamedMutex::give_back() noexcept {
    ReleaseMutex(mutex_.get());
}

} // namespace SFSE::windows
