#pragma once

#include "REL/BufferedByteSource.h"
#include "SFSE/Windows/UniqueResource.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace REL::database {

// The address library file opened for binary reading. Other readers and writers are not locked out: the game
// and other plugins may hold the same file. The file is read in large blocks, which the decoder works on
// in place.
class istream_t final : public BufferedByteSource {
public:
    // A file that cannot be opened, a folder of that name included, is fatal.
    explicit istream_t(const std::wstring& filename);
    istream_t(istream_t&& other) noexcept = default;
    istream_t& operator=(istream_t&& other) noexcept = default;
    ~istream_t() override = default;

    // The bytes from the current position to the end of the file as it is now. Throws stream_failure when
    // the file's size or position cannot be had.
    [[nodiscard]] std::uint64_t remaining() const;

private:
    // Throws stream_failure when the read fails or the stream no longer owns its file.
    std::size_t fetch(std::uint8_t* destination, std::size_t count) override;

    SFSE::windows::UniqueHandle file_;
};

} // namespace REL::database
