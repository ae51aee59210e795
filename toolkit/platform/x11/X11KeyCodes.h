// X key events as the toolkit sees keys: VST key codes for the frame, Unicode for text fields.
#pragma once

#include "VstKeys.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace qgui::x11 {

// The key of a press or release as hosts send it with effEditKeyDown: a virtual key for the
// special keys, else a printable ASCII character (letters lower case). False for keys that
// have neither (dead keys, non-ASCII characters).
bool translateKey(KeySym symbol, unsigned int state, VstKeyCode& out);

// The key as the frame reads it from a KeyPress or KeyRelease event.
bool translateKeyEvent(XKeyEvent& event, VstKeyCode& out);

// The character a key symbol types (Latin-1 and Unicode key symbols), 0 when none.
char32_t keySymbolCharacter(KeySym symbol);

// The symbol a key event means with its Shift and Lock state.
KeySym keySymbolOf(XKeyEvent& event);

} // namespace qgui::x11
