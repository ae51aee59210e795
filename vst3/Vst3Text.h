// Text between the effect's 8-bit strings and the format's fixed UTF-16 fields.
#pragma once

#include "interfaces/Vst3Base.h"

#include <cstddef>

namespace vst3text {

// Copies ASCII into a UTF-16 field of `capacity` units, always terminated.
inline void toUtf16(vst3::char16* field, std::size_t capacity, const char* text)
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < capacity; ++i)
        field[i] = static_cast<vst3::char16>(static_cast<unsigned char>(text[i]));
    field[i] = 0;
}

// Copies into an 8-bit field of `capacity` bytes, always terminated.
inline void copyText(char* field, std::size_t capacity, const char* text)
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < capacity; ++i)
        field[i] = text[i];
    field[i] = 0;
}

// UTF-16 to 8 bits for parsing: units beyond Latin-1 become '?', the result is always terminated.
inline void fromUtf16(char* out, std::size_t capacity, const vst3::char16* text)
{
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < capacity; ++i)
        out[i] = text[i] < 0x100 ? static_cast<char>(text[i]) : '?';
    out[i] = 0;
}

} // namespace vst3text
