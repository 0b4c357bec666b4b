#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace EVTTest {

// A game folder of its own for one scenario: the simulated game with its platform modules, and the plugin
// under Data\SFSE\Plugins. Each run of the game is a fresh process, so the plugin starts from nothing.
class GameFolder {
public:
    GameFolder();
    // The game with a mod installed from an unpacked archive: its folders are copied into the game folder.
    explicit GameFolder(const std::filesystem::path& unpackedArchive);

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path plugins() const { return path() / "Data" / "SFSE" / "Plugins"; }

    void write_settings(std::string_view ini) const;
    // Puts a further copy of the plugin beside the first, under another file name.
    void add_plugin_copy(std::string_view fileName) const;

    ChildResult run(const std::vector<std::wstring>& arguments) const;

private:
    void copy_game() const;

    TempFolder folder_;
};

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The plugin's log file in the Documents folder; throws when there is no Documents folder.
std::filesystem::path PluginLogFile();

// The plugin's log file of the last run, or nothing when there is no Documents folder.
std::string ReadPluginLog();

// The log without its time and thread columns: "[I] message" lines, separated by "\n".
std::vector<std::string> PluginLogMessages();

// How CountPluginLogLines matches a message against its text.
enum class LineMatch { whole, start, part };

// How many of the log's messages are the text, begin with it, or hold it.
long CountPluginLogLines(std::string_view text, LineMatch match = LineMatch::part);

// The lines the plugin writes while loading, in order: from the log's first line (the host glue's warnings,
// then the banner) up to the message listener's line.
std::vector<std::string> PluginLoadLines();

} // namespace EVTTest
