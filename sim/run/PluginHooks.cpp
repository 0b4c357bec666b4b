/*
 * Redirects chosen imports of a plugin to replacements, some defined here and some supplied by
 * mapping_watch. install patches one module and keeps its hooks in the object, while the
 * replacements here work on state shared by the whole process: a worker registry behind a mutex
 * and an atomic clock delay. fail_thread_starts and slow_clock_reads change that state, and the
 * replacements read it at each call, so a change reaches plugins hooked earlier too.
 * RecordedCreateThread fills the registry that print_workers later lists.
 */
#include "run/PluginHooks.h"

#include "SFSE/Windows/TextEncoding.h"
#include "SFSE/Windows/UniqueResource.h"
#include "WindowsInclude.h"
#include "run/Console.h"
#include "run/FunctionAddress.h"
#include "run/MappingWatch.h"
#include "run/PrintedMessageBox.h"
#include "run/WorkerAllocations.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace EVTSim {

namespace {

struct Worker {
    // Empty when the thread could not be created; creationError then holds the reason.
    SFSE::windows::UniqueHandle handle;
    DWORD creationError = 0;
};

struct WorkerRegistry {
    std::mutex lock;
    // In order of creation: a worker's printed number is its position plus one, so entries are
    // only appended.
    std::vector<Worker> workers;
    DWORD failWith = 0; // 0: threads start
};

// Never destroyed: workers may still be starting threads while the process ends.
WorkerRegistry& Workers() {
    static auto* registry = new WorkerRegistry;
    return *registry;
}

// Null gives the visible text "(null)"; text that cannot be converted gives an empty string.
std::string ToUtf8(const wchar_t* text) {
    if (text == nullptr) {
        return "(null)";
    }
    return SFSE::windows::to_narrow(text, SFSE::windows::Encoding::utf8).value_or(std::string());
}

// Relaxed order is enough, since the number stands alone and no other data is published through
// it.
std::atomic<DWORD> clockReadMs{0};

BOOL WINAPI SlowQueryPerformanceCounter(LARGE_INTEGER* counter) {
    if (const DWORD milliseconds = clockReadMs.load(std::memory_order_relaxed); milliseconds != 0) {
        // Sleeping before the reading means that the value returned already includes the delay.
        Sleep(milliseconds);
    }
    return QueryPerformanceCounter(counter);
}

// Returns at once with IDOK whatever buttons the style asks for, so the plugin goes on as if the
// box had been confirmed.
int WINAPI PrintedMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    PrintMessageBox(owner != nullptr, style, ToUtf8(caption), ToUtf8(text));
    return IDOK;
}

// The registry stays locked from the start of the thread to the printed line, so numbers and lines
// keep the same order when several threads create workers at once. A new worker that itself
// creates a thread waits here until its own entry is in.
HANDLE WINAPI RecordedCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize,
                                   LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                                   LPDWORD threadId) {
    WorkerRegistry& registry = Workers();
    const std::lock_guard guard(registry.lock);
    HANDLE thread = nullptr;
    if (registry.failWith == 0) {
        thread = CreateThread(security, stackSize, start, parameter, flags, threadId);
    } else {
        // A simulated failure leaves its code where a real one would, so both are read by the same
        // GetLastError below.
        SetLastError(registry.failWith);
    }
    Worker worker;
    if (thread == nullptr) {
        worker.creationError = GetLastError();
    } else {
        // A duplicate of our own, since the plugin may close its handle at once.
        HANDLE duplicate = nullptr;
        // An open handle keeps the thread object alive, so print_workers can still ask for the
        // exit code, times and id after the thread has ended.
        DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &duplicate, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        worker.handle = SFSE::windows::UniqueHandle(duplicate);
        worker_allocations::AddWorker(GetThreadId(thread));
    }
    registry.workers.push_back(std::move(worker));
    console::Line(
        Format("worker %zu: created (stack size %llu, security %s, parameter %s, flags 0x%08X, thread id "
               "%s)%s",
               registry.workers.size(), static_cast<unsigned long long>(stackSize),
               security == nullptr ? "null" : "given", parameter == nullptr ? "null" : "given", flags,
               threadId == nullptr ? "not requested" : "requested", thread == nullptr ? " - failed" : ""));
    if (thread == nullptr) {
        // Recording and printing may have changed the thread's last error, so the creation error
        // is put back for the plugin to read.
        SetLastError(registry.workers.back().creationError);
    }
    return thread;
}

} // namespace

void PluginHooks::install(void* module, const std::string& pluginFile, bool countAllocations) {
    std::string found;
    const struct {
        const char* library;
        const char* function;
        void* replacement;
    } imports[] = {
        {"user32.dll", "MessageBoxW", FunctionAddress(&PrintedMessageBoxW)},
        {"kernel32.dll", "CreateThread", FunctionAddress(&RecordedCreateThread)},
        {"kernel32.dll", "QueryPerformanceCounter", FunctionAddress(&SlowQueryPerformanceCounter)},
        {"kernel32.dll", "CreateFileMappingW", mapping_watch::CreateReplacement()},
        {"kernel32.dll", "OpenFileMappingW", mapping_watch::OpenReplacement()},
        {"kernel32.dll", "MapViewOfFile", mapping_watch::ViewReplacement()},
    };
    for (const auto& import : imports) {
        // An import for which no hook comes back is passed over, so the printed list names just
        // the ones taken over.
        if (auto hook = ImportHook::Install(module, import.library, import.function, import.replacement)) {
            hooks_.push_back(std::move(*hook));
            found += found.empty() ? "" : ", ";
            found += import.function;
        }
    }
    console::Line("plugin " + pluginFile + ": hooked " + (found.empty() ? std::string("nothing") : found));
    if (countAllocations) {
        // These hooks join the same list, so they live as long as the others; coming after the
        // printed line, they are not named in it.
        worker_allocations::Install(module, hooks_);
    }
}

// Takes the registry's lock, so a thread start already under way finishes under the old setting.
// An error of 0 lets threads start again.
void PluginHooks::fail_thread_starts(std::uint32_t error) {
    WorkerRegistry& registry = Workers();
    const std::lock_guard guard(registry.lock);
    registry.failWith = error;
}

void PluginHooks::slow_clock_reads(std::uint32_t milliseconds) {
    clockReadMs.store(milliseconds, std::memory_order_relaxed);
}

void PluginHooks::print_workers(bool timings, const Timeline& timeline) {
    WorkerRegistry& registry = Workers();
    const std::lock_guard guard(registry.lock);
    std::size_t number = 0;
    for (const Worker& worker : registry.workers) {
        ++number;
        DWORD code = 0;
        // No handle means that creation failed, so there is no exit code to ask for and no times
        // below.
        if (!worker.handle) {
            console::Line(Format("worker %zu: creation failed (error %lu)", number, worker.creationError));
        } else if (!GetExitCodeThread(worker.handle.get(), &code) || code == STILL_ACTIVE) {
            console::Line(Format("worker %zu: running", number));
        } else {
            console::Line(Format("worker %zu: exited with code %lu", number, code));
        }
        FILETIME created, exited, kernel, user;
        if (timings && worker.handle &&
            GetThreadTimes(worker.handle.get(), &created, &exited, &kernel, &user)) {
            // A FILETIME counts units of 100 ns in two 32-bit halves, and 10,000 units make one
            // millisecond: a low half of 25,000 with a high half of 0 gives 2.5.
            const auto ms = [](const FILETIME& time) {
                return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                                           time.dwLowDateTime) /
                       1e4;
            };
            console::Line(Format("worker %zu: cpu time %.3f ms (user %.3f, kernel %.3f)", number,
                                 ms(user) + ms(kernel), ms(user), ms(kernel)));
            const auto passes = worker_allocations::PassesOf(GetThreadId(worker.handle.get()));
            // A worker without a pass has no latest time, so its line shows t=-1.00s.
            const double latest =
                passes.count == 0
                    ? -1.0
                    : std::chrono::duration<double>(passes.latest - timeline.start_time()).count();
            console::Line(Format("worker %zu: %llu passes, the latest at t=%.2fs", number,
                                 static_cast<unsigned long long>(passes.count), latest));
        }
    }
    if (timings) {
        const auto seen = worker_allocations::Seen();
        console::Line(
            Format("workers: %llu passes; %llu allocations in all, %llu between the first pass and the "
                   "latest",
                   static_cast<unsigned long long>(seen.passes), static_cast<unsigned long long>(seen.total),
                   static_cast<unsigned long long>(seen.allocations)));
        console::Line(Format("workers: %llu pauses", static_cast<unsigned long long>(seen.pauses)));
    }
}

} // namespace EVTSim
