#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace EVTSim::host {

// One block of the host's branch pool: executable memory that the host hands to a plugin and keeps owning.
class HostPoolBlock {
public:
    // Zero-filled, so what the plugin wrote into it shows afterwards. Empty when the allocation fails.
    explicit HostPoolBlock(std::size_t size);
    ~HostPoolBlock();
    HostPoolBlock(HostPoolBlock&& other) noexcept;
    HostPoolBlock& operator=(HostPoolBlock&& other) noexcept;
    HostPoolBlock(const HostPoolBlock&) = delete;
    HostPoolBlock& operator=(const HostPoolBlock&) = delete;

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

    // "256 bytes, all 0xCC", or "256 bytes, mixed, starts 48 8B 05 ..." when the bytes differ.
    std::string describe() const;

private:
    void release() noexcept;

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace EVTSim::host
