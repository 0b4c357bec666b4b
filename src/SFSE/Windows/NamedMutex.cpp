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
    result.created_ = result.mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    return result;
}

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

NamedMutex::TimedTake NamedMutex::take_within(std::chrono::milliseconds limit) noexcept {
    // Below INFINITE, so no limit is ever taken for none.
    constexpr std::chrono::milliseconds::rep longest = INFINITE - 1;
    const auto ms = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, longest));
    switch (WaitForSingleObject(mutex_.get(), ms)) {
    case WAIT_OBJECT_0:
        return TimedTake::cleanly;
    case WAIT_ABANDONED:
        return TimedTake::abandoned;
    case WAIT_TIMEOUT:
        return TimedTake::timed_out;
    default:
        return TimedTake::failed;
    }
}

void NamedMutex::give_back() noexcept {
    ReleaseMutex(mutex_.get());
}

} // namespace SFSE::windows
