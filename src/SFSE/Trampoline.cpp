#include "SFSE/Trampoline.h"

#include "NearAllocation.h"
#include "REL/Module.h"
#include "SFSE/API.h"
#include "SFSE/Fatal.h"
#include "SFSE/Logger.h"

#include <cstring>

namespace SFSE {

void Trampoline::create(std::uint64_t size, void* nearAddress) {
    if (size == 0) {
        report_fatal("cannot create a trampoline with a zero size");
    }
    auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(nearAddress));
    if (address == 0) {
        const REL::ModuleSection& text = REL::Module::Current().section(REL::SectionKind::text_exec);
        address = text.start + text.size;
    }
    void* block = do_create(size, address);
    if (block == nullptr) {
        report_fatal("failed to create trampoline");
    }
    adopt(block, size, &windows::release_system_block);
}

void* Trampoline::do_create(std::uint64_t size, std::uint64_t address) {
    return detail::AllocateNear(windows::system_virtual_memory(), size, address);
}

void Trampoline::adopt(void* block, std::uint64_t size, Deleter deleter) {
    if (block != nullptr) {
        std::memset(block, 0xCC, static_cast<std::size_t>(size));
    }
    reset();
    deleter_ = std::move(deleter);
    data_ = block;
    capacity_ = size;
    size_ = 0;
    log_stats();
}

void Trampoline::reset() noexcept {
    if (data_ != nullptr && deleter_) {
        deleter_(data_, capacity_);
    }
    data_ = nullptr;
    capacity_ = 0;
    size_ = 0;
}

void Trampoline::log_stats() const {
    // An empty block counts as unused rather than showing the percentage of nothing.
    const double percent =
        capacity_ == 0 ? 0.0 : static_cast<double>(size_) / static_cast<double>(capacity_) * 100.0;
    log::emit(log::Level::debug, "{} => {}B / {}B ({:05.2f}%)", name_, size_, capacity_, percent);
}

Trampoline& DefaultTrampoline() {
    static Trampoline trampoline("Default Trampoline");
    return trampoline;
}

void ReserveTrampoline(std::uint64_t size, bool tryHostPool) {
    Trampoline& trampoline = DefaultTrampoline();
    if (tryHostPool) {
        if (const TrampolineInterface* host = StoredTrampolineInterface()) {
            if (void* block = host->AllocateFromHostPool(size)) {
                trampoline.adopt(block, size);
                return;
            }
        }
    }
    trampoline.create(size);
}

} // namespace SFSE
