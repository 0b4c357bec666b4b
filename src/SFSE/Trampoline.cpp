/*
 * Keeps one block of memory for generated code and fills it from front to back. A block comes from
 * create, which reserves address space near a given place, or from adopt, which takes memory that
 * is ready for use; both end in install, which lets the former block go first. write_code appends
 * a piece and returns its address. Space is not reclaimed piece by piece, only with the whole
 * block in reset.
 */
#include "SFSE/Trampoline.h"

#include "NearAllocation.h"
#include "REL/Module.h"
#include "SFSE/API.h"
#include "SFSE/Fatal.h"
#include "SFSE/Logger.h"

#include <cstring>

namespace SFSE {

// report_fatal ends the process, so the code after each check relies on a size above zero and a
// block that is not null.
void Trampoline::create(std::uint64_t size, void* nearAddress) {
    if (size == 0) {
        report_fatal("cannot create a trampoline with a zero size");
    }
    auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(nearAddress));
    // Without an address the search is made around the end of the current module's executable text
    // section.
    if (address == 0) {
        const REL::ModuleSection& text = REL::Module::Current().section(REL::SectionKind::text_exec);
        address = text.start + text.size;
    }
    void* block = do_create(size, address);
    if (block == nullptr) {
        report_fatal("failed to create trampoline");
    }
    adopt_reserved(block, size, windows::system_virtual_memory(), &windows::release_system_block);
}

void* Trampoline::do_create(std::uint64_t size, std::uint64_t address) {
    return detail::AllocateNear(windows::system_virtual_memory(), size, address);
}

// The memory must already be writable and executable: with no VirtualMemory passed on, write_code
// never changes its access.
void Trampoline::adopt(void* block, std::uint64_t size, Deleter deleter) {
    if (block != nullptr) {
        std::memset(block, 0xCC, static_cast<std::size_t>(size));
    }
    install(block, size, std::move(deleter), nullptr);
}

// The block is only reserved, and touching it now would fault, so the fill waits until write_code
// commits it.
void Trampoline::adopt_reserved(void* block, std::uint64_t size, windows::VirtualMemory& memory,
                                Deleter deleter) {
    install(block, size, std::move(deleter), &memory);
}

void Trampoline::install(void* block, std::uint64_t size, Deleter deleter, windows::VirtualMemory* memory) {
    // Must come first: reset needs the old deleter, address and capacity, which the next lines
    // overwrite.
    reset();
    deleter_ = std::move(deleter);
    data_ = block;
    capacity_ = size;
    size_ = 0;
    memory_ = memory;
    committed_ = memory == nullptr;
    log_stats();
}

void* Trampoline::write_code(const void* code, std::uint64_t size) {
    // Subtracting avoids a sum that could wrap, and size_ never exceeds capacity_. With 60 of 64
    // bytes used, 4 more fit and 5 are refused.
    if (data_ == nullptr || size == 0 || size > capacity_ - size_) {
        log::emit(log::Level::error, "{}: no room for {}B of code, {}B / {}B used", name_, size, size_,
                  capacity_);
        return nullptr;
    }
    if (memory_ != nullptr) {
        // The first write commits and fills the whole block; if the commit fails, committed_ stays
        // false and the next call tries again. Later writes make the whole block writable again,
        // and until execute access is back no thread may run code from it.
        if (!committed_) {
            if (const std::uint32_t error = memory_->commit_writable(data_, capacity_)) {
                log::emit(log::Level::error, "VirtualAlloc failed with code: 0x{:08X}", error);
                return nullptr;
            }
            std::memset(data_, 0xCC, static_cast<std::size_t>(capacity_));
            committed_ = true;
        } else if (const std::uint32_t error =
                       memory_->set_access(data_, capacity_, windows::PageAccess::read_write)) {
            log::emit(log::Level::error, "VirtualProtect failed with code: 0x{:08X}", error);
            return nullptr;
        }
    }
    void* const at = static_cast<unsigned char*>(data_) + size_;
    std::memcpy(at, code, static_cast<std::size_t>(size));
    // Counted before the access change, so bytes whose change fails stay used and a later piece
    // goes behind them.
    size_ += size;
    if (memory_ != nullptr) {
        if (const std::uint32_t error =
                memory_->set_access(data_, capacity_, windows::PageAccess::execute_read)) {
            // Writable but not executable: calling the code would fault, so it is not handed out.
            log::emit(log::Level::error, "VirtualProtect failed with code: 0x{:08X}", error);
            return nullptr;
        }
    }
    return at;
}

// The deleter gets the address and capacity, so it runs before they are cleared. With data_ null a
// second call releases nothing.
void Trampoline::reset() noexcept {
    if (data_ != nullptr && deleter_) {
        deleter_(data_, capacity_);
    }
    data_ = nullptr;
    capacity_ = 0;
    size_ = 0;
    memory_ = nullptr;
    committed_ = false;
}

void Trampoline::log_stats() const {
    // An empty block counts as unused rather than showing the percentage of nothing.
    const double percent =
        capacity_ == 0 ? 0.0 : static_cast<double>(size_) / static_cast<double>(capacity_) * 100.0;
    // The width of five pads with zeros, so 5 of 100 bytes shows as 05.00%. At the info level that
    // start_logging sets, this debug line is not written.
    log::emit(log::Level::debug, "{} => {}B / {}B ({:05.2f}%)", name_, size_, capacity_, percent);
}

Trampoline& DefaultTrampoline() {
    static Trampoline trampoline("Default Trampoline");
    return trampoline;
}

// Every call works on the same object, so reserving again releases the earlier block through its
// deleter, if it has one, and code written there must no longer be in use.
void ReserveTrampoline(std::uint64_t size, bool tryHostPool) {
    Trampoline& trampoline = DefaultTrampoline();
    if (tryHostPool) {
        if (const TrampolineInterface* host = StoredTrampolineInterface()) {
            if (void* block = host->AllocateFromHostPool(StoredPluginHandle(), size)) {
                trampoline.adopt(block, size);
                return;
            }
        }
    }
    trampoline.create(size);
}

} // namespace SFSE
