// Parameter values as text: the display the VST2 build shows, and what a person types.
#pragma once

#include <cstddef>

namespace adapter {

// The VST2 display of parameter index at a normalised value ("Valve", "4:1", "5.00"), cut to
// fit size bytes with its terminator.
void displayText(int index, double normalised, char* text, std::size_t size);

// Reads typed or displayed text into a normalised value: a mode name in any case ("Clear"),
// a ratio with or without ":1" ("4:1", "4"; the nearest ratio the switch has), or a number
// in the display's units, with "dB" allowed for Output ("6 dB", "6"). Numbers take '.' or ','
// whatever the locale; values past the range are clamped as setParameter clamps. False, and
// normalised untouched, for text that does not parse or a parameter without a display.
bool parseParameterText(int index, const char* text, double& normalised);

} // namespace adapter
