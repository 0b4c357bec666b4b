#include "REL/AddressLibraryStream.h"

#include "SFSE/Fatal.h"
#include "WindowsInclude.h"

#include <algorithm>
#include <string>

namespace REL::database {

istream_t::istream_t(const std::wstring& filename)
    : file_(CreateFileW(filename.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    // Without backup semantics a folder does not open, so it lands here too.
    if (!file_) {
        SFSE::report_fatal("failed to open address library file");
    }
}

std::size_t istream_t::fetch(std::uint8_t* destination, std::size_t count) {
    if (!file_) {
        throw stream_failure("the address library stream is not open");
    }
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
    DWORD read = 0;
    if (!ReadFile(file_.get(), destination, asked, &read, nullptr)) {
        throw stream_failure("reading the address library file failed with error " +
                             std::to_string(GetLastError()));
    }
    return read;
}

} // namespace REL::database
