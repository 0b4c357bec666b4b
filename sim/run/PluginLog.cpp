/*
 * Finds the user's documents folder through the shell, reads the plugin's whole log into memory
 * and prints it between two marker lines. If the folder or the file cannot be had, one line says
 * so and nothing else is printed.
 */
#include "run/PluginLog.h"

#include "WindowsInclude.h"
#include "run/Console.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <shlobj.h>

namespace EVTSim {

namespace {

std::filesystem::path DocumentsFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path result;
    if (SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &folder) == S_OK && folder != nullptr) {
        result = folder;
    }
    // The shell's string must be freed by the caller whether or not the call succeeded; null is
    // allowed.
    CoTaskMemFree(folder);
    return result;
}

} // namespace

void PrintPluginLog(const std::string& pluginName) {
    const std::filesystem::path documents = DocumentsFolder();
    if (documents.empty()) {
        console::Line("log: documents folder not available");
        return;
    }
    const std::string name = pluginName + ".log";
    // Going through u8string makes the name count as UTF-8 instead of the system's narrow code
    // page.
    const std::filesystem::path path = documents / "My Games" / "Starfield" / "SFSE" / "Logs" /
                                       std::filesystem::path(std::u8string(name.begin(), name.end()));
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        console::Line("log missing: " + path.string());
        return;
    }
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    console::Line("--- log " + path.string() + " ---");
    console::Raw(content);
    // Keeps the footer on a line of its own when the log ends without a line break.
    if (!content.empty() && content.back() != '\n') {
        console::Raw("\n");
    }
    console::Line("--- end of log ---");
}

} // namespace EVTSim
