#include "SFSE/Windows/Threads.h"

#include "WindowsInclude.h"

namespace SFSE::windows {

JoinedThread JoinedThread::start(ThreadEntry entry, void* argument, std::size_t stackSize) noexcept {
    JoinedThread thread;
    thread.handle_ = UniqueHandle(
        CreateThread(nullptr, stackSize, entry, argument, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    return thread;
}

void JoinedThread::join() noexcept {
    if (handle_) {
        WaitForSingleObject(handle_.get(), INFINITE);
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
