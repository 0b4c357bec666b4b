#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace REL::database {

// Raised when a source cannot deliver every byte asked for: the data ends early or the read fails.
class stream_failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A forward-only stream that hands out exact byte counts. The address library decoder reads every field
// through it, so a file that ends early surfaces as one exception type whatever the backing store is.
class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;

    // Delivers exactly `count` bytes to `destination` or throws stream_failure.
    virtual void read(void* destination, std::size_t count) = 0;

    // The bytes already in memory from the current position on, at least `wanted` of them (as far as the
    // source holds that many at once) unless the data ends first. A bulk reader decodes straight from them
    // and then skips what it used; it falls back to read() near the end. A source without memory of its own
    // hands out none, so every byte goes through read().
    virtual std::span<const std::uint8_t> buffered(std::size_t wanted);

    // Moves past `count` bytes of the span the last buffered() call returned.
    virtual void skip(std::size_t count);
};

} // namespace REL::database
