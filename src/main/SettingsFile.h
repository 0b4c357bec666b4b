#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The settings file, "Data\SFSE\Plugins\Everthrust.ini" below the current directory (the game's folder):
// reading it whole, telling one version from the next, and the seam through which the watcher reaches it.
namespace EVTSettings {

inline constexpr std::wstring_view kSettingsFile = L"Data\\SFSE\\Plugins\\Everthrust.ini";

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

// Where the settings file is looked for, absolute, for the log.
[[nodiscard]] std::string SettingsFileShownPath();

// What tells one version of the settings file from the next: when it was last written and how long it is.
// Both, since a save may keep the length, and a file system may keep the time of a write made within its last
// tick.
struct SettingsFileStamp {
    std::uint64_t lastWrite = 0;
    std::uint64_t size = 0;

    bool operator==(const SettingsFileStamp&) const = default;
};

// How the watcher reaches the settings file: the file on disk in the plugin, a script in tests.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;

    // No value when the file is gone or cannot be queried. Allocates nothing.
    virtual std::optional<SettingsFileStamp> stamp() = 0;
    // The whole file, opened denying writers: "being written" while another program has it open for writing.
    virtual SettingsFileRead read() = 0;
};

// The settings file kSettingsFile itself, as the watcher reaches it.
[[nodiscard]] SettingsSource& SettingsFileOnDisk();

} // namespace EVTSettings
