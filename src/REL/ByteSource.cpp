/*
 * Behaviour of a source that holds no buffer: nothing to peek at, so only skip(0) succeeds.
 */
#include "REL/ByteSource.h"

namespace REL::database {

std::span<const std::uint8_t> ByteSource::buffered(std::size_t) {
    return {};
}

void ByteSource::skip(std::size_t count) {
    if (count != 0) {
        throw stream_failure("skip past bytes that were never buffered");
    }
}

} // namespace REL::database
