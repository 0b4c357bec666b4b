#pragma once

#include "SFSE/Windows/UniqueResource.h"

#include <chrono>
#include <string>

namespace SFSE::windows {

// A named mutex of the session. Another program can create and hold one of the same name, so whoever waits
// for it where a hold would hurt waits with a limit.
class NamedMutex {
public:
    enum class Taken {
        cleanly,
        abandoned, // its last owner ended without letting go; it is ours now all the same
        timed_out, // not ours: someone held it for the whole limit
        failed,
    };
    static bool ours(Taken taken) noexcept { return taken == Taken::cleanly || taken == Taken::abandoned; }

    // Creates or opens the mutex; empty, with last_error() telling why, on failure.
    [[nodiscard]] static NamedMutex open_or_create(const std::wstring& name);

    // Creates the mutex already taken by the calling thread or, when one of that name exists, opens it
    // without taking it; created() tells which. Empty, with last_error() telling why, on failure.
    [[nodiscard]] static NamedMutex create_taken_or_open(const std::wstring& name);

    explicit operator bool() const noexcept { return static_cast<bool>(mutex_); }
    // Whether create_taken_or_open made the mutex rather than finding it.
    bool created() const noexcept { return created_; }

    // Waits for the mutex at most the limit; `failed`, with last_error() telling why, when the wait fails.
    [[nodiscard]] Taken take_within(std::chrono::milliseconds limit) noexcept;
    void give_back() noexcept;

private:
    UniqueHandle mutex_;
    bool created_ = false;
};

} // namespace SFSE::windows
