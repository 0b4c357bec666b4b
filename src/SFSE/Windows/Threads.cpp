/*
 * Starts threads either detached or held by an object that can wait for them, and reports
 * processor and page figures. A failed start shows as false or as an empty handle.
 */
#include "SFSE/Windows/Threads.h"

#include "WindowsInclude.h"

namespace SFSE::windows {

bool start_detached_thread(ThreadEntry entry, std::size_t stackSize) noexcept {
    const HANDLE thread = CreateThread(nullptr, stackSize, entry, nullptr, 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    // Closing the handle does not stop the thread.
    CloseHandle(thread);
    return true;
}

JoinedThread JoinedThread::start(ThreadEntry entry, void* argument, std::size_t stackSize) noexcept {
    JoinedThread thread;
    // The flag makes stackSize the reserved size; without it, the value sets the initially
    // committed size.
    thread.handle_ = UniqueHandle(
        CreateThread(nullptr, stackSize, entry, argument, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    return thread;
}

void JoinedThread::join() noexcept {
    if (handle_) {
        WaitForSingleObject(handle_.get(), INFINITE);
        // Emptying the handle turns a second join into a no-op.
        handle_.reset();
    }
}

unsigned processor_count() noexcept {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors == 0 ? 1u : static_cast<unsigned>(info.dwNumberOfProcessors);
}

std::size_t page_size() noexcept {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

} // namespace SFSE::windows
