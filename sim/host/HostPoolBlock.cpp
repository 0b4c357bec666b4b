/*
 * Owns one region of executable pages from VirtualAlloc and reports what it holds. A null pointer
 * and a zero size go together as the empty state, which a zero-sized request, a failed allocation
 * or being moved from leaves behind. release() restores that state and does nothing on an empty
 * block, and describe() relies on the pairing before it reads a byte.
 */
#include "host/HostPoolBlock.h"

#include "WindowsInclude.h"
#include "run/Console.h"

#include <algorithm>
#include <utility>

namespace EVTSim::host {

HostPoolBlock::HostPoolBlock(std::size_t size) {
    if (size == 0) {
        return;
    }
    data_ = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE);
    if (data_ != nullptr) {
        size_ = size;
    }
}

HostPoolBlock::~HostPoolBlock() {
    release();
}

HostPoolBlock::HostPoolBlock(HostPoolBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

HostPoolBlock& HostPoolBlock::operator=(HostPoolBlock&& other) noexcept {
    // Without this check a self-move would free the block's own pages and leave it empty.
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void HostPoolBlock::release() noexcept {
    if (data_ != nullptr) {
        // MEM_RELEASE demands a size of 0 and gives back the whole reservation.
        VirtualFree(data_, 0, MEM_RELEASE);
        data_ = nullptr;
        size_ = 0;
    }
}

std::string HostPoolBlock::describe() const {
    const auto* bytes = static_cast<const std::uint8_t*>(data_);
    std::string text = Format("%zu bytes", size_);
    if (size_ == 0) {
        return text;
    }
    if (std::all_of(bytes, bytes + size_, [&](std::uint8_t byte) { return byte == bytes[0]; })) {
        return text + Format(", all 0x%02X", bytes[0]);
    }
    text += ", mixed, starts";
    for (std::size_t index = 0; index < std::min<std::size_t>(size_, 16); ++index) {
        text += Format(" %02X", bytes[index]);
    }
    return text;
}

} // namespace EVTSim::host
