#pragma once

#include <string>
#include <string_view>

namespace EVTSim {

// Standard output shared by the game loop, the host and the plugin's threads. Each line is written whole and
// flushed at once, because a plugin may end the process (TerminateProcess) right after it was printed.
namespace console {

// Switches standard output to binary so that "\n" stays one byte; box texts are printed with their inner line
// feeds unchanged.
void Prepare();

void Line(std::string_view text);

// Writes the bytes as they are, without adding a line end.
void Raw(std::string_view bytes);

} // namespace console

// printf-style formatting into a string.
std::string Format(const char* format, ...);

// A value in the shortest "%g" form, with ".0" added to whole numbers: 18 gives "18.0", 0.55 gives "0.55".
std::string FormatValue(float value);

// The "%g" form: 100 gives "100", 2.5 gives "2.5".
std::string FormatShort(float value);

} // namespace EVTSim
