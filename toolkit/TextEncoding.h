// Text of unknown encoding, as stored names are: valid UTF-8, or bytes a Windows host wrote in
// its ANSI code page. The bytes themselves stay as they are; these functions decide how they
// are shown and where they may be cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qgui {

// Valid UTF-8 for drawing and editing: each valid UTF-8 character as it is, every other byte
// read as Windows-1252 (its five unassigned bytes as U+FFFD). Stops at a NUL.
std::string drawableUtf8(std::string_view bytes);

// The length of the longest start of text, at most limit bytes, that does not end inside a
// UTF-8 character. Bytes that are not part of a valid UTF-8 character are characters of one byte.
std::size_t characterCutLength(std::string_view text, std::size_t limit);

} // namespace qgui
