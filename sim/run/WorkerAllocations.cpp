/*
 * Counts what plugin worker threads do by sending a module's imports of the allocation functions
 * and Sleep through wrappers. Install puts the wrappers in place, and AddWorker gives a thread a
 * slot in one shared table. From then on each wrapper looks up its calling thread there, adds to
 * that slot if it finds one, and forwards the call. NotePass marks the allocation count at a
 * worker's passes, from which Seen and PassesOf report while workers may still be running.
 */
#include "run/WorkerAllocations.h"

#include "WindowsInclude.h"
#include "run/FunctionAddress.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace EVTSim::worker_allocations {

namespace {

constexpr std::size_t kMaxWorkers = 8;

// One thread's slot; a threadId of 0 marks it free. The fields are atomic because the worker
// updates them while another thread may read them.
struct Worker {
    std::atomic<DWORD> threadId{0};
    std::atomic<std::uint64_t> allocations{0};
    std::atomic<std::uint64_t> passes{0};
    std::atomic<std::uint64_t> atFirstPass{0};
    std::atomic<std::uint64_t> atLatestPass{0};
    std::atomic<std::uint64_t> pauses{0};
    std::atomic<std::chrono::steady_clock::rep> latestPassTime{0};
};

std::array<Worker, kMaxWorkers> workers;

// Null for a thread that was not added, so its calls are forwarded uncounted.
Worker* Current() {
    const DWORD self = GetCurrentThreadId();
    for (Worker& worker : workers) {
        if (worker.threadId.load(std::memory_order_relaxed) == self) {
            return &worker;
        }
    }
    return nullptr;
}

void Count() {
    if (Worker* worker = Current()) {
        worker->allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

// Counting comes before the call, so a failed allocation counts too.
void* CountedMalloc(std::size_t size) {
    Count();
    return std::malloc(size);
}

void* CountedCalloc(std::size_t count, std::size_t size) {
    Count();
    return std::calloc(count, size);
}

void* CountedRealloc(void* block, std::size_t size) {
    Count();
    return std::realloc(block, size);
}

// A worker that never pauses would keep a core busy without ever letting another thread of its priority run.
void WINAPI CountedSleep(DWORD milliseconds) {
    if (Worker* worker = Current()) {
        worker->pauses.fetch_add(1, std::memory_order_relaxed);
    }
    Sleep(milliseconds);
}

} // namespace

void Install(void* module, std::vector<ImportHook>& hooks) {
    const struct {
        const char* function;
        void* replacement;
    } imports[] = {
        {"malloc", FunctionAddress(&CountedMalloc)},
        {"calloc", FunctionAddress(&CountedCalloc)},
        {"realloc", FunctionAddress(&CountedRealloc)},
    };
    for (const auto& import : imports) {
        if (auto hook = ImportHook::Install(module, "msvcrt.dll", import.function, import.replacement)) {
            hooks.push_back(std::move(*hook));
        }
    }
    if (auto hook = ImportHook::Install(module, "kernel32.dll", "Sleep", FunctionAddress(&CountedSleep))) {
        hooks.push_back(std::move(*hook));
    }
}

void AddWorker(unsigned long threadId) {
    for (Worker& worker : workers) {
        DWORD free = 0;
        // A failed exchange writes the slot's occupant into `free`, so it must be 0 again for each
        // slot. With all eight taken, a further thread stays uncounted.
        if (worker.threadId.compare_exchange_strong(free, threadId)) {
            return;
        }
    }
}

void NotePass() {
    Worker* worker = Current();
    if (worker == nullptr) {
        return;
    }
    const std::uint64_t allocations = worker->allocations.load(std::memory_order_relaxed);
    // fetch_add returns the count before the addition, so only a worker's first pass sees 0 and
    // sets the baseline.
    if (worker->passes.fetch_add(1, std::memory_order_relaxed) == 0) {
        worker->atFirstPass.store(allocations, std::memory_order_relaxed);
    }
    worker->atLatestPass.store(allocations, std::memory_order_relaxed);
    worker->latestPassTime.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                 std::memory_order_relaxed);
}

Passes Seen() {
    Passes seen;
    for (const Worker& worker : workers) {
        seen.passes += worker.passes.load();
        seen.total += worker.allocations.load();
        // A worker with 40 allocations at its first pass and 52 at its latest adds 12; one with a
        // single pass adds 0.
        seen.allocations += worker.atLatestPass.load() - worker.atFirstPass.load();
        seen.pauses += worker.pauses.load();
    }
    return seen;
}

WorkerPasses PassesOf(unsigned long threadId) {
    for (const Worker& worker : workers) {
        if (worker.threadId.load() == threadId) {
            const std::chrono::steady_clock::duration latest(worker.latestPassTime.load());
            return {worker.passes.load(), std::chrono::steady_clock::time_point(latest)};
        }
    }
    return {};
}

} // namespace EVTSim::worker_allocations
