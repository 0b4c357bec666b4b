#include "REL/AddressLibraryStream.h"

#include "SFSE/Fatal.h"
#include "SFSE/Windows/Files.h"
#include "SFSE/Windows/Process.h"

#include <algorithm>
#include <string>

namespace REL::database {

istream_t::istream_t(const std::wstring& filename)
    : file_(SFSE::windows::open_for_reading(filename, SFSE::windows::FileSharing::read_write_delete,
                                            SFSE::windows::FileAccessPattern::sequential)) {
    // Without backup semantics a folder does not open, so it lands here too.
    if (!file_) {
        SFSE::report_fatal("failed to open address library file");
    }
}

std::size_t istream_t::fetch(std::uint8_t* destination, std::size_t count) {
    if (!file_) {
        throw stream_failure("the address library stream is not open");
    }
    const auto read = SFSE::windows::read_some(file_, destination, count);
    if (!read) {
        throw stream_failure("reading the address library file failed with error " +
                             std::to_string(SFSE::windows::last_error()));
    }
    return *read;
}

std::uint64_t istream_t::remaining() const {
    const auto unread = file_ ? SFSE::windows::bytes_left(file_) : std::nullopt;
    if (!unread) {
        throw stream_failure("the size of the address library file cannot be had");
    }
    // The file's own position stands past what the buffer still holds.
    return *unread + buffered_count();
}

} // namespace REL::database
