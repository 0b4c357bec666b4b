#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace EVTSettings {

// The largest settings file that is read. A real one is a few hundred bytes; a larger file is no settings
// file, and reading it whole would cost its size in memory and its reading time on the game's thread.
inline constexpr std::uint64_t kSettingsFileSizeLimit = 1024 * 1024;

// How the file is opened: the load at start shares it with readers and writers, as every INI reader does; a
// reload opens it denying writers, so an open fails while an editor still has the file open for writing.
enum class SettingsFileOpening { shared, denying_writers };

struct SettingsFileRead {
    enum class Outcome {
        read,          // `bytes` holds the whole file
        missing,       // neither the file nor, perhaps, its folder exists
        being_written, // another program has it open for writing (only when denying writers)
        too_large,     // larger than kSettingsFileSizeLimit; `size` tells how large
        unreadable, // cannot be opened for another reason (a folder of that name, locked), or a read failed
    };
    Outcome outcome = Outcome::unreadable;
    std::string bytes;
    std::uint64_t size = 0;
};

// The whole file as raw bytes, opened read-only.
[[nodiscard]] SettingsFileRead ReadSettingsFile(std::wstring_view path, SettingsFileOpening opening);

} // namespace EVTSettings
