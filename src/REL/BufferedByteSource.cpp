/*
 * Serves reads from a fixed-size buffer that fetch refills. Unread bytes lie between position_ and
 * filled_, and filled_ stays within capacity_. A caller copies bytes out with read, or peeks with
 * buffered and then consumes with skip.
 */
#include "REL/BufferedByteSource.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace REL::database {

BufferedByteSource::BufferedByteSource(std::size_t capacity)
    : buffer_(std::make_unique<std::uint8_t[]>(capacity)), capacity_(capacity) {}

BufferedByteSource::BufferedByteSource(BufferedByteSource&& other) noexcept
    : buffer_(std::move(other.buffer_)), capacity_(std::exchange(other.capacity_, 0)),
      position_(std::exchange(other.position_, 0)), filled_(std::exchange(other.filled_, 0)) {}

BufferedByteSource& BufferedByteSource::operator=(BufferedByteSource&& other) noexcept {
    if (this != &other) {
        buffer_ = std::move(other.buffer_);
        capacity_ = std::exchange(other.capacity_, 0);
        position_ = std::exchange(other.position_, 0);
        filled_ = std::exchange(other.filled_, 0);
    }
    return *this;
}

bool BufferedByteSource::fetch_more() {
    // Unread bytes slide to the front to make room: with capacity 8, position_ 5 and filled_ 8,
    // three bytes move and five can be fetched.
    if (position_ != 0) {
        std::memmove(buffer_.get(), buffer_.get() + position_, filled_ - position_);
        filled_ -= position_;
        position_ = 0;
    }
    const std::size_t fetched = fetch(buffer_.get() + filled_, capacity_ - filled_);
    filled_ += fetched;
    return fetched != 0;
}

void BufferedByteSource::read(void* destination, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(destination);
    while (count != 0) {
        // Refilling whenever the buffer runs dry lets count exceed the capacity. If the data ends
        // early, the bytes already copied stay consumed.
        if (position_ == filled_ && !fetch_more()) {
            throw stream_failure("the data ends early");
        }
        const std::size_t chunk = std::min(count, filled_ - position_);
        std::memcpy(out, buffer_.get() + position_, chunk);
        position_ += chunk;
        out += chunk;
        count -= chunk;
    }
}

std::span<const std::uint8_t> BufferedByteSource::buffered(std::size_t wanted) {
    // A full buffer leaves fetch no room, so more than the capacity can't be had. The span may be
    // longer than asked, or shorter once data ends.
    wanted = std::min(wanted, capacity_);
    while (filled_ - position_ < wanted && fetch_more()) {
    }
    return {buffer_.get() + position_, filled_ - position_};
}

void BufferedByteSource::skip(std::size_t count) {
    if (count > filled_ - position_) {
        throw stream_failure("skip past the buffered bytes");
    }
    position_ += count;
}

} // namespace REL::database
