/*
 * Owns the address of one mapped view and unmaps it once: a move leaves the source null, so its
 * destructor has nothing to unmap.
 */
#include "REL/MappedView.h"

#include "WindowsInclude.h"

#include <utility>

namespace REL::detail {

MappedView::MappedView(MappedView&& other) noexcept : address_(std::exchange(other.address_, nullptr)) {}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
    // Without this test, moving a view onto itself would unmap it.
    if (this != &other) {
        reset();
        address_ = std::exchange(other.address_, nullptr);
    }
    return *this;
}

MappedView::~MappedView() {
    reset();
}

void MappedView::reset() noexcept {
    if (address_ != nullptr) {
        UnmapViewOfFile(std::exchange(address_, nullptr));
    }
}

} // namespace REL::detail
