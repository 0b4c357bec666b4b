#pragma once

#include <string_view>

namespace EVTSim {

// A message box as the simulator shows every box, the plugins' and the host's: printed on standard output
// instead of shown, so its text can be read there and nobody has to click.
//   [message box] owner=null style=0x00000010
//   [message box] title=Everthrust.dll text=...
void PrintMessageBox(bool owned, unsigned style, std::string_view title, std::string_view text);

} // namespace EVTSim
