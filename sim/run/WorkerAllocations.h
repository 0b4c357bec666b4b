#pragma once

#include "ImportHook.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace EVTSim {

// Counts the heap allocations plugins make on their worker threads, through their C runtime's malloc, calloc
// and realloc imports (operator new ends there too), and what each worker's passes cost: a pass is one
// current-ship query, the one game call the worker makes on every pass. Counts their calls of Sleep too.
namespace worker_allocations {

// Hooks the module's allocation imports and its Sleep; the hooks are added to `hooks`.
void Install(void* module, std::vector<ImportHook>& hooks);

// Counts from now on for allocations made on this thread.
void AddWorker(unsigned long threadId);

// Called on every current-ship query: notes the calling worker's allocation count at its first and at its
// latest pass.
void NotePass();

struct Passes {
    std::uint64_t passes = 0;
    // All allocations made on worker threads, the address library's loading and the log lines included.
    std::uint64_t total = 0;
    // Allocations made on worker threads between their first and their latest pass.
    std::uint64_t allocations = 0;
    // Calls of Sleep on worker threads, of any length, 0 included.
    std::uint64_t pauses = 0;
};
Passes Seen();

struct WorkerPasses {
    std::uint64_t count = 0;
    // When the latest of them was made; meaningless without any.
    std::chrono::steady_clock::time_point latest;
};
// The passes of the worker with this thread identifier; none for a thread that is no worker.
WorkerPasses PassesOf(unsigned long threadId);

} // namespace worker_allocations
} // namespace EVTSim
