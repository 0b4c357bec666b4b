#pragma once

#include "REL/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace REL::database {

// A source that pulls large blocks from a file or device into one buffer of fixed size, so the decoder
// works on memory and the system is asked only once per block. Subclasses say how a block is fetched.
class BufferedByteSource : public ByteSource {
public:
    // The address library decoder's block: a handful of reads for a whole file, and a small share of the
    // table's own size.
    static constexpr std::size_t kDefaultCapacity = 256 * 1024;

    explicit BufferedByteSource(std::size_t capacity = kDefaultCapacity);
    ~BufferedByteSource() override = default;

    // Throws stream_failure at the end of the data or when fetching fails.
    void read(void* destination, std::size_t count) override;
    // Moves the unread rest to the front and fetches more when fewer than `wanted` bytes are held.
    std::span<const std::uint8_t> buffered(std::size_t wanted) override;
    void skip(std::size_t count) override;

protected:
    BufferedByteSource(BufferedByteSource&& other) noexcept;
    BufferedByteSource& operator=(BufferedByteSource&& other) noexcept;

    // Fetches up to `count` bytes into `destination`: how many came, 0 only at the end of the data. Throws
    // stream_failure when fetching fails.
    virtual std::size_t fetch(std::uint8_t* destination, std::size_t count) = 0;

    // The bytes fetched but not yet read.
    std::size_t buffered_count() const noexcept { return filled_ - position_; }

private:
    // Fetches once into the free part of the buffer; false at the end of the data.
    bool fetch_more();

    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};

} // namespace REL::database
