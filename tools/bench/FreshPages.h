#pragma once

// Memory that no one has touched yet, as a new shared mapping gives the first loader: every benchmark that
// writes a table pays for the first touch of its pages. Private by default; shared memory (MAP_SHARED, as a
// paging-file mapping is under Wine) costs more to fault in. POSIX only.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <utility>

namespace EVTBench {

class FreshPages {
public:
    explicit FreshPages(std::size_t size, bool shared = false)
        : size_(size), data_(mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                  (shared ? MAP_SHARED : MAP_PRIVATE) | MAP_ANONYMOUS, -1, 0)) {
        if (data_ == MAP_FAILED) {
            throw std::bad_alloc();
        }
    }
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;
    ~FreshPages() { munmap(data_, size_); }

    template <class T> T* as() const { return static_cast<T*>(data_); }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    void* data_;
};

} // namespace EVTBench
