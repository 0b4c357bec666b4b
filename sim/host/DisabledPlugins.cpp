/*
 * Reports plugins refused over the address library in two stages: one function logs a refusal and
 * returns its line for the box, the other later shows the collected lines in message boxes. The
 * caller keeps the list in between.
 */
#include "host/DisabledPlugins.h"

#include "REL/Version.h"
#include "host/PluginRecord.h"
#include "run/Console.h"
#include "run/PrintedMessageBox.h"

#include <algorithm>

namespace EVTSim::host {

namespace {

constexpr const char* kHostTitle = "Starfield Script Extender";
constexpr const char* kAddressLibraryReason = "disabled, address library needs to be updated";

// Box styles: a yes/no question with a warning sign, and a plain warning.
constexpr unsigned kPromptStyle = 0x00000034;
constexpr unsigned kListStyle = 0x00000030;

} // namespace

DisabledPlugin DisableForAddressLibrary(const std::string& file, const PluginVersionRecord& record) {
    DisabledPlugin disabled;
    console::Line(Format("plugin %s (%08X %s %08X) %s", file.c_str(), record.formatVersion,
                         RecordName(record).c_str(), record.packedVersion, kAddressLibraryReason));
    disabled.boxLine =
        file + " v" + REL::Version::FromPacked(record.packedVersion).text(".") + ": " + kAddressLibraryReason;
    disabled.needsAddressLibrary = true;
    return disabled;
}

void ShowDisabledPlugins(const std::vector<DisabledPlugin>& disabled) {
    if (disabled.empty()) {
        return;
    }
    // One such plugin is enough, and the prompt appears once however many there are.
    if (std::any_of(disabled.begin(), disabled.end(),
                    [](const DisabledPlugin& plugin) { return plugin.needsAddressLibrary; })) {
        PrintMessageBox(false, kPromptStyle, kHostTitle,
                        "DLL plugins you have installed require a new version of the Address Library. Either "
                        "this is a new install, or Starfield was just updated. Visit the Address Library "
                        "webpage for updates?");
    }
    std::string text = "Mods you have installed have failed to load correctly. Check for updates to the mods "
                       "listed below.\n";
    for (const DisabledPlugin& plugin : disabled) {
        // Each entry brings its own leading line break. Together with the one that ends the
        // heading, the first leaves a blank line above the list, and none trails the last entry.
        text += "\n" + plugin.boxLine;
    }
    PrintMessageBox(false, kListStyle, kHostTitle, text);
}

} // namespace EVTSim::host
