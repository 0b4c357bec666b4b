#pragma once

namespace REL::detail {

// Owns one view of a file mapping and unmaps it when destroyed. The view keeps the mapping's memory alive on
// its own, but whoever also holds the mapping handle must give the view back first.
class MappedView {
public:
    MappedView() noexcept = default;
    explicit MappedView(void* address) noexcept : address_(address) {}
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    ~MappedView();

    void* get() const noexcept { return address_; }
    explicit operator bool() const noexcept { return address_ != nullptr; }

    // Unmaps the view now, if there is one.
    void reset() noexcept;

private:
    void* address_ = nullptr;
};

} // namespace REL::detail
