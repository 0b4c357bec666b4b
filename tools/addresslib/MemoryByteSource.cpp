/*
 * Serves reads from one position in a byte span; a request past the end throws before the position
 * moves.
 */
#include "REL/MemoryByteSource.h"

#include <cstring>
#include <string>

namespace REL::database {

void MemoryByteSource::read(void* destination, std::size_t count) {
    if (count > remaining()) {
        throw stream_failure("read of " + std::to_string(count) + " bytes at position " +
                             std::to_string(position_) + " runs past the end of " +
                             std::to_string(bytes_.size()) + " bytes");
    }
    // With an empty span data() may be null, which memcpy must not be given even for zero bytes.
    if (count != 0) {
        std::memcpy(destination, bytes_.data() + position_, count);
    }
    position_ += count;
}

std::span<const std::uint8_t> MemoryByteSource::buffered(std::size_t) {
    // Returns the whole rest, however little is wanted, and leaves the position alone; the caller
    // skips what it used.
    return bytes_.subspan(position_);
}

void MemoryByteSource::skip(std::size_t count) {
    if (count > remaining()) {
        throw stream_failure("skip of " + std::to_string(count) + " bytes at position " +
                             std::to_string(position_) + " runs past the end of " +
                             std::to_string(bytes_.size()) + " bytes");
    }
    position_ += count;
}

} // namespace REL::database
