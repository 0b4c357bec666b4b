/*
 * Sets up a folder holding a runnable copy of the simulated game with the plugin, runs it, and
 * reads back the log the plugin wrote. The log is looked up through SFSE's log directory, not in
 * the game folder. The log readers build on one another: the raw file is split into messages
 * without their bracketed prefix, and the counting and load-line functions work on those.
 */
#include "GameFolder.h"

#include "BuildOutput.h"
#include "SFSE/Logger.h"

#include <algorithm>
#include <regex>

namespace EVTTest {
namespace {

const std::filesystem::path& kBinaries = EVTTest::BuildOutputFolder();

} // namespace

GameFolder::GameFolder() {
    copy_game();
    std::filesystem::create_directories(plugins());
    std::filesystem::copy_file(kBinaries / "Everthrust.dll", plugins() / "Everthrust.dll");
}

// The archive must bring the plugin folder itself; its contents land directly in the game folder.
GameFolder::GameFolder(const std::filesystem::path& unpackedArchive) {
    copy_game();
    std::filesystem::copy(unpackedArchive, path(), std::filesystem::copy_options::recursive);
}

void GameFolder::copy_game() const {
    for (const char* file : {"StarfieldSim.exe", "steam_api64.dll", "Xcurl.dll"}) {
        std::filesystem::copy_file(kBinaries / file, path() / file);
    }
}

void GameFolder::write_settings(std::string_view ini) const {
    folder_.write(std::filesystem::path("Data") / "SFSE" / "Plugins" / "Everthrust.ini", ini);
}

void GameFolder::add_plugin_copy(std::string_view fileName) const {
    std::filesystem::copy_file(plugins() / "Everthrust.dll", plugins() / fileName);
}

ChildResult GameFolder::run(const std::vector<std::wstring>& arguments) const {
    return RunChild(path() / "StarfieldSim.exe", arguments, path());
}

std::filesystem::path PluginLogFile() {
    return SFSE::log::log_directory().value() / "Everthrust.log";
}

// Without a log directory this gives empty text, where PluginLogFile would throw.
std::string ReadPluginLog() {
    return SFSE::log::log_directory() ? ReadWholeFile(PluginLogFile()) : std::string();
}

std::vector<std::string> PluginLogMessages() {
    // Matches a prefix such as "[12:34:56.789] [ 1234] "; a line without one is kept whole.
    static const std::regex prefix(R"(^\[\d\d:\d\d:\d\d\.\d\d\d\] \[[ \d]+\] )");
    std::vector<std::string> messages;
    const std::string log = ReadPluginLog();
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find("\r\n", start);
        if (end == std::string::npos) {
            end = log.size();
        }
        messages.push_back(std::regex_replace(log.substr(start, end - start), prefix, ""));
        // Steps over the line break. On a last line without one this goes past the end and stops
        // the loop: in "a\r\nb" start goes 0, 3, 6.
        start = end + 2;
    }
    return messages;
}

long CountPluginLogLines(std::string_view text, LineMatch match) {
    const std::vector<std::string> messages = PluginLogMessages();
    return static_cast<long>(std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
        switch (match) {
        case LineMatch::whole:
            return message == text;
        case LineMatch::start:
            return message.starts_with(text);
        // Leaves the switch for the substring search below.
        case LineMatch::part:
            break;
        }
        return message.find(text) != std::string::npos;
    }));
}

std::vector<std::string> PluginLoadLines() {
    std::vector<std::string> lines = PluginLogMessages();
    const auto end = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return Contains(line, "Message listener"); });
    // Keeps the first listener line itself; without one, all messages are returned.
    return std::vector<std::string>(lines.begin(), end == lines.end() ? end : end + 1);
}

} // namespace EVTTest
