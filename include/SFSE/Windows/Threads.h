#pragma once

#include "SFSE/Windows/Process.h"
#include "SFSE/Windows/UniqueResource.h"

#include <cstddef>

namespace SFSE::windows {

// The signature of a thread's start routine.
using ThreadEntry = unsigned long(__stdcall*)(void*);

// Starts a thread nobody waits for, with a stack of the given size; false, with last_error() telling why,
// when it could not start.
[[nodiscard]] bool start_detached_thread(ThreadEntry entry, std::size_t stackSize) noexcept;

// A thread whose owner waits for it to end: destroying or replacing the owner joins the thread before its
// handle is closed, so nothing the thread uses can go away under it.
class JoinedThread {
public:
    JoinedThread() noexcept = default;
    JoinedThread(JoinedThread&& other) noexcept = default;
    JoinedThread& operator=(JoinedThread&& other) noexcept {
        if (this != &other) {
            join();
            handle_ = std::move(other.handle_);
        }
        return *this;
    }
    ~JoinedThread() { join(); }

    // Starts entry(argument) on a new thread with a stack of the given size (reserved, committed as used);
    // empty, with last_error() telling why, when it could not start.
    [[nodiscard]] static JoinedThread start(ThreadEntry entry, void* argument,
                                            std::size_t stackSize) noexcept;

    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }

    // Waits for the thread to end and closes its handle; nothing when empty.
    void join() noexcept;

private:
    UniqueHandle handle_;
};

// The processors the system runs threads on, at least 1.
[[nodiscard]] unsigned processor_count() noexcept;

// The size of a page of memory.
[[nodiscard]] std::size_t page_size() noexcept;

} // namespace SFSE::windows
