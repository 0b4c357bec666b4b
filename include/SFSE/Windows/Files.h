#pragma once

#include "SFSE/Windows/UniqueResource.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace SFSE::windows {

// What other openers of the same file may do while this one has it open.
enum class FileSharing {
    read_write,        // others may read and write
    read_write_delete, // others may also delete or rename it
    read_only,         // others may only read: the open fails with a sharing violation while another opener
                       // may write, and an opener for writing fails while this handle is open
};

// How the file will be read; sequential lets the system read ahead.
enum class FileAccessPattern { normal, sequential };

// Opens an existing file for reading; an empty handle, with last_error() telling why, when it cannot be
// opened. A folder does not open.
[[nodiscard]] UniqueHandle open_for_reading(const std::wstring& path, FileSharing sharing,
                                            FileAccessPattern pattern = FileAccessPattern::normal);

// Whether the last failure was an open refused because another opener's access or sharing conflicts.
[[nodiscard]] bool last_error_is_sharing_violation() noexcept;

// Whether the last failure of an open was that the file or a folder on its path is not there (probe_path's
// absence).
[[nodiscard]] bool last_error_is_not_found() noexcept;

// Where the first write after opening a file for appending lands.
enum class AppendStart {
    after_existing, // after what the file holds already
    afresh,         // in the file emptied at opening
};

// Opens the file for appending only, creating it when missing: each write lands at the file's end, whatever
// other handles wrote before it. Others may read and write the file meanwhile. An empty handle, with
// last_error() telling why, when it cannot be opened.
[[nodiscard]] UniqueHandle open_for_appending(const std::wstring& path, AppendStart start);

// Writes the bytes with one call, so that on a handle opened for appending they stay together; false when the
// call failed or wrote fewer.
[[nodiscard]] bool write_at_once(const UniqueHandle& file, const void* data, std::size_t size) noexcept;

// Reads up to `size` bytes; 0 at the end of the file, no value when the read fails (last_error() tells why).
[[nodiscard]] std::optional<std::size_t> read_some(const UniqueHandle& file, void* buffer, std::size_t size);

// The bytes from the file's position to its end; no value when its size or position cannot be had.
[[nodiscard]] std::optional<std::uint64_t> bytes_left(const UniqueHandle& file) noexcept;

// What a look at a path found.
struct PathProbe {
    bool exists = false;
    std::uint32_t error = 0; // set when the look failed for another reason than absence
};

// Whether anything, a folder included, is found under the path. Absence is only "not found", "path not
// found", "bad network path" and "invalid name"; any other failure comes back as an error.
[[nodiscard]] PathProbe probe_path(const std::wstring& path) noexcept;

// What tells one version of a file from the next.
struct FileStamp {
    std::uint64_t last_write = 0; // in the system's 100-nanosecond units
    std::uint64_t size = 0;
};

// A regular file's stamp; no value for a folder or when it cannot be read. Takes a terminated name and
// allocates nothing, so it may be asked often.
[[nodiscard]] std::optional<FileStamp> file_stamp(const wchar_t* path) noexcept;

} // namespace SFSE::windows
