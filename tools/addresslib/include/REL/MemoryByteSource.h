#pragma once

#include "REL/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace REL::database {

// Reads from bytes already in memory; used by tests, fuzzers, benchmarks, versionlib and the simulated game.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes) {}

    void read(void* destination, std::size_t count) override;
    std::span<const std::uint8_t> buffered(std::size_t wanted) override;
    void skip(std::size_t count) override;

    std::size_t position() const noexcept { return position_; }
    std::size_t remaining() const noexcept { return bytes_.size() - position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace REL::database
