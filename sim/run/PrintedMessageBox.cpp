/*
 * Prints a message box as two console lines, owner and style first, then title and text, without
 * waiting for anyone.
 */
#include "run/PrintedMessageBox.h"

#include "run/Console.h"

#include <string>

namespace EVTSim {

void PrintMessageBox(bool owned, unsigned style, std::string_view title, std::string_view text) {
    console::Line(Format("[message box] owner=%s style=0x%08X", owned ? "window" : "null", style));
    console::Line("[message box] title=" + std::string(title) + " text=" + std::string(text));
}

} // namespace EVTSim
