#include "REL/AddressLibraryStream.h"

#include "SFSE/Fatal.h"
#include "SFSE/Windows/Files.h"
#include "SFSE/Windows/Process.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace REL::database {

istream_t::istream_t(const std::wstring& filename)
    : file_(SFSE::windows::open_for_reading(filename, SFSE::windows::FileSharing::read_write_delete,
                                            SFSE::windows::FileAccessPattern::sequential)),
      buffer_(std::make_unique<std::uint8_t[]>(buffer_size)) {
    // Without backup semantics a folder does not open, so it lands here too.
    if (!file_) {
        SFSE::report_fatal("failed to open address library file");
    }
}

istream_t::istream_t(istream_t&& other) noexcept
    : file_(std::move(other.file_)), buffer_(std::move(other.buffer_)),
      position_(std::exchange(other.position_, 0)), filled_(std::exchange(other.filled_, 0)) {}

istream_t& istream_t::operator=(istream_t&& other) noexcept {
    if (this != &other) {
        file_ = std::move(other.file_);
        buffer_ = std::move(other.buffer_);
        position_ = std::exchange(other.position_, 0);
        filled_ = std::exchange(other.filled_, 0);
    }
    return *this;
}

bool istream_t::fill() {
    if (!file_) {
        throw stream_failure("the address library stream is not open");
    }
    const auto read = SFSE::windows::read_some(file_, buffer_.get(), buffer_size);
    if (!read) {
        throw stream_failure("reading the address library file failed with error " +
                             std::to_string(SFSE::windows::last_error()));
    }
    position_ = 0;
    filled_ = *read;
    return *read != 0;
}

void istream_t::read(void* destination, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(destination);
    while (count != 0) {
        if (position_ == filled_ && !fill()) {
            throw stream_failure("the address library file ends early");
        }
        const std::size_t chunk = std::min(count, filled_ - position_);
        std::memcpy(out, buffer_.get() + position_, chunk);
        position_ += chunk;
        out += chunk;
        count -= chunk;
    }
}

} // namespace REL::database
