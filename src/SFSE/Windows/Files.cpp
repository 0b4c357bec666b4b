/*
 * Wraps the Win32 file calls for opening, reading, appending and asking about paths. Failure comes
 * back as an empty handle, false or no value, and the reason stays in the thread's last error. The
 * two last_error functions read it there, so they must be called straight after the failed call,
 * before another Windows call replaces it.
 */
#include "SFSE/Windows/Files.h"

#include "WindowsInclude.h"

#include <algorithm>
#include <limits>

namespace SFSE::windows {
namespace {

// The errors that say a file or a folder on its path is not there.
bool is_absence(DWORD error) noexcept {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
        return true;
    default:
        return false;
    }
}

} // namespace

UniqueHandle open_for_reading(const std::wstring& path, FileSharing sharing, FileAccessPattern pattern) {
    // The sharing mode says what others may do while the file is open. With read_only the open
    // fails if somebody already holds the file for writing; with read_write_delete others may also
    // rename or delete it.
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (sharing == FileSharing::read_write_delete) {
        share |= FILE_SHARE_DELETE;
    } else if (sharing == FileSharing::read_only) {
        share = FILE_SHARE_READ;
    }
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (pattern == FileAccessPattern::sequential) {
        flags |= FILE_FLAG_SEQUENTIAL_SCAN;
    }
    // Without backup semantics a folder does not open.
    return UniqueHandle(
        CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr));
}

bool last_error_is_sharing_violation() noexcept {
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool last_error_is_not_found() noexcept {
    return is_absence(GetLastError());
}

UniqueHandle open_for_appending(const std::wstring& path, AppendStart start) {
    // Write sharing is needed even within this function, as the emptying handle is still open when
    // the appending one is made.
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (start == AppendStart::afresh) {
        // Emptying takes write access, and with it writes would go to the handle's own position: so the file
        // is emptied through a handle of its own.
        const UniqueHandle emptied(CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, CREATE_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!emptied) {
            return {};
        }
    }
    // Append access without general write access makes Windows put each write at the file's end.
    // OPEN_ALWAYS creates a missing file, and sets the last error even on success when the file
    // exists, so the handle decides, not the error.
    return UniqueHandle(CreateFileW(path.c_str(), FILE_APPEND_DATA, share, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A size beyond 32 bits is refused, as the cast would cut it down. A write that stores only part
// of the data counts as failed.
bool write_at_once(const UniqueHandle& file, const void* data, std::size_t size) noexcept {
    if (size > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

// One call reads at most what a DWORD can count and may return less than asked for, so callers go
// by the returned count; 0 for a non-empty buffer means the end of a file on disk.
std::optional<std::size_t> read_some(const UniqueHandle& file, void* buffer, std::size_t size) {
    DWORD read = 0;
    const auto room = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    if (!ReadFile(file.get(), buffer, room, &read, nullptr)) {
        return std::nullopt;
    }
    return read;
}

std::optional<std::uint64_t> bytes_left(const UniqueHandle& file) noexcept {
    LARGE_INTEGER size{};
    LARGE_INTEGER position{};
    // Moving by zero from the current position reports it without changing it. At position 30 of
    // 100 bytes, 70 are left; a position past the end gives 0.
    if (!GetFileSizeEx(file.get(), &size) ||
        !SetFilePointerEx(file.get(), LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        return std::nullopt;
    }
    return size.QuadPart > position.QuadPart ? static_cast<std::uint64_t>(size.QuadPart - position.QuadPart)
                                             : 0;
}

PathProbe probe_path(const std::wstring& path) noexcept {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return {true, 0};
    }
    const DWORD error = GetLastError();
    // Three answers are told apart: found, absent with error 0, and undecided with the Windows
    // error, such as a denied access.
    return {false, is_absence(error) ? 0 : error};
}

// A folder gives no stamp, just like a path whose attributes cannot be read.
std::optional<FileStamp> file_stamp(const wchar_t* path) noexcept {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    const auto wide = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    return FileStamp{wide(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime),
                     wide(data.nFileSizeHigh, data.nFileSizeLow)};
}

} // namespace SFSE::windows
