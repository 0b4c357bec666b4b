/*
 * Counts the bytes requested through operator new, failed requests included, and forwards to
 * malloc and free. Freeing subtracts nothing, so two readings differ by what was requested between
 * them.
 */
#include "HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> heapBytes{0};
}

std::size_t EVTBench::HeapBytes() {
    return heapBytes.load();
}

void* operator new(std::size_t size) {
    heapBytes.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
