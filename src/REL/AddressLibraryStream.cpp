#include "REL/AddressLibraryStream.h"

#include "SFSE/Fatal.h"
#include "WindowsInclude.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace REL::database {

istream_t::istream_t(const std::wstring& filename)
    : file_(CreateFileW(filename.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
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
    DWORD read = 0;
    if (!ReadFile(file_.get(), buffer_.get(), static_cast<DWORD>(buffer_size), &read, nullptr)) {
        throw stream_failure("reading the address library file failed with error " +
                             std::to_string(GetLastError()));
    }
    position_ = 0;
    filled_ = read;
    return read != 0;
}

std::uint64_t istream_t::remaining() const {
    LARGE_INTEGER size{};
    LARGE_INTEGER filePosition{};
    if (!file_ || !GetFileSizeEx(file_.get(), &size) ||
        !SetFilePointerEx(file_.get(), LARGE_INTEGER{}, &filePosition, FILE_CURRENT)) {
        throw stream_failure("the size of the address library file cannot be had");
    }
    // The file's own position stands past what the buffer still holds.
    const auto end = static_cast<std::uint64_t>(size.QuadPart);
    const auto position = static_cast<std::uint64_t>(filePosition.QuadPart) - (filled_ - position_);
    return end > position ? end - position : 0;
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
