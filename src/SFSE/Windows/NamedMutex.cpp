/*
 * Wraps a named system mutex that several processes can share. A factory creates or opens it,
 * take_within waits for it up to a limit, and give_back releases it. Windows ties ownership to a
 * thread, so the thread that took it must also give it back.
 */
#include "SFSE/Windows/NamedMutex.h"

#include "WindowsInclude.h"

#include <algorithm>

namespace SFSE::windows {

NamedMutex NamedMutex::open_or_create(const std::wstring& name) {
    NamedMutex result;
    result.mutex_ = UniqueHandle(CreateMutexW(nullptr, FALSE, name.c_str()));
    return result;
}

NamedMutex NamedMutex::create_taken_or_open(const std::wstring& name) {
    NamedMutex result;
    result.mutex_ = UniqueHandle(CreateMutexW(nullptr, TRUE, name.c_str()));
    // An existing name also yields a handle, but without ownership; only the last error tells the
    // two cases apart.
    result.created_ = result.mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    return result;
}

NamedMutex::Taken NamedMutex::take_within(std::chrono::milliseconds limit) noexcept {
    // INFINITE is the largest count, so a longer limit is held just below it.
    const auto count = std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INFINITE - 1);
    switch (WaitForSingleObject(mutex_.get(), static_cast<DWORD>(count))) {
    case WAIT_OBJECT_0:
        return Taken::cleanly;
    // The previous owner ended while holding it; this thread owns it now.
    case WAIT_ABANDONED:
        return Taken::abandoned;
    case WAIT_TIMEOUT:
        return Taken::timed_out;
    default:
        return Taken::failed;
    }
}

void NamedMutex::give_back() noexcept {
    ReleaseMutex(mutex_.get());
}

} // namespace SFSE::windows
