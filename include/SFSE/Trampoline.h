#pragma once

#include "SFSE/Windows/VirtualMemory.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace SFSE {

// A block of executable memory within branch reach of the game's code. The block is owned only through the
// deleter it was installed with: a block of the host's pool comes with none and is never given back.
//
// A block the plugin allocates itself is only reserved until code is first written into it, and its pages are
// writable only while code is written: never writable and executable at once. A block of the host's pool is
// the host's, and its access stays as the host set it.
class Trampoline {
public:
    using Deleter = std::function<void(void* block, std::uint64_t size)>;

    explicit Trampoline(std::string_view name) : name_(name) {}
    Trampoline(const Trampoline&) = delete;
    Trampoline& operator=(const Trampoline&) = delete;
    ~Trampoline() { reset(); }

    // Reserves a block of the size in a free region within 2 GiB of the near-address, or of the end of the
    // game's executable code when there is none. A zero size or no such region is fatal.
    void create(std::uint64_t size, void* nearAddress = nullptr);

    // Fills the block with breakpoint bytes and installs it in place of the block held so far.
    void adopt(void* block, std::uint64_t size, Deleter deleter = {});

    // Installs a block that the memory only reserved, in place of the block held so far. Its pages are
    // committed, and filled with breakpoint bytes, when code is first written.
    void adopt_reserved(void* block, std::uint64_t size, windows::VirtualMemory& memory, Deleter deleter);

    // Copies the code into the block after what it holds and returns where it lies, executable. Null, with an
    // error line, when it does not fit or the block's pages cannot be committed or switched.
    [[nodiscard]] void* write_code(const void* code, std::uint64_t size);

    // Gives the block back through the deleter; the deleter stays until the next adopt.
    void reset() noexcept;

    void log_stats() const;

    const std::string& name() const { return name_; }
    void* data() const { return data_; }
    std::uint64_t capacity() const { return capacity_; }
    std::uint64_t used() const { return size_; }

private:
    static void* do_create(std::uint64_t size, std::uint64_t address);
    void install(void* block, std::uint64_t size, Deleter deleter, windows::VirtualMemory* memory);

    std::string name_;
    // The memory that the block's pages are committed and switched through; none for a host block.
    windows::VirtualMemory* memory_ = nullptr;
    bool committed_ = false;
    Deleter deleter_;
    void* data_ = nullptr;
    std::uint64_t capacity_ = 0;
    std::uint64_t size_ = 0;
};

// The plugin's one trampoline, "Default Trampoline", built on first use and kept until the process ends.
Trampoline& DefaultTrampoline();

// Fills the default trampoline with a block of the size: from the host's branch pool when asked to try it and
// the host offers one, else allocated near the game's code.
void ReserveTrampoline(std::uint64_t size, bool tryHostPool = true);

} // namespace SFSE
