#pragma once

#include "REL/ByteSource.h"
#include "REL/UniqueHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace REL::database {

// The address library file opened for binary reading. Other readers and writers are not locked out: the game
// and other plugins may hold the same file. Reads go through a buffer, because the decoder asks for one to
// eight bytes at a time across close to a million entries.
class istream_t final : public ByteSource {
public:
    // A file that cannot be opened, a folder of that name included, is fatal.
    explicit istream_t(const std::wstring& filename);
    istream_t(istream_t&& other) noexcept;
    istream_t& operator=(istream_t&& other) noexcept;
    ~istream_t() override = default;

    // Delivers exactly `count` bytes or throws stream_failure (end of file or a failed read).
    void read(void* destination, std::size_t count) override;

    // The bytes from the current position to the end of the file as it is now. Throws stream_failure when
    // the file's size or position cannot be had.
    std::uint64_t remaining() const;

private:
    // Refills the buffer; false at the end of the file. Throws stream_failure when the read fails.
    bool fill();

    static constexpr std::size_t buffer_size = 64 * 1024;

    detail::UniqueHandle file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};

} // namespace REL::database
