#pragma once

#include "SFSE/Windows/UniqueResource.h"

#include <chrono>
#include <optional>
#include <string>

namespace SFSE::windows {

// A named mutex of the session; take() waits without limit, take_within() a bounded time.
class NamedMutex {
public:
    enum class Taken {
        cleanly,
        abandoned, // its last owner ended without letting go; it is ours now all the same
    };

    // Creates or opens the mutex; empty, with last_error() telling why, on failure.
    [[nodiscard]] static NamedMutex open_or_create(const std::wstring& name);

    // Creates the mutex already taken by the calling thread or, when one of that name exists, opens it
    // without taking it; created() tells which. Empty, with last_error() telling why, on failure.
    [[nodiscard]] static NamedMutex create_taken_or_open(const std::wstring& name);

    explicit operator bool() const noexcept { return static_cast<bool>(mutex_); }
    // Whether create_taken_or_open made the mutex rather than finding it.
    bool created() const noexcept { return created_; }

    // Waits for the mutex; no value, with last_error() telling why, when the wait fails.
    [[nodiscard]] std::optional<Taken> take() noexcept;
    // Waits for the mutex at most the given time.
    enum class TimedTake { cleanly, abandoned, timed_out, failed };
    [[nodiscard]] TimedTake take_within(std::chrono::milliseconds limit) noexcept;

    void give_back() noexcept;

private:
    UniqueHandle mutex_;
    bool created_ = false;
};

} // namespace SFSE::windows
