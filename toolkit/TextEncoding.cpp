/*
 * Turns bytes of unknown encoding into UTF-8 for drawing and finds byte counts that do not split a
 * UTF-8 character. Both walk the text with utf8CharacterLength. Where it gives 0, drawableUtf8
 * decodes that single byte as Windows-1252, while characterCutLength counts it as one byte.
 */
#include "TextEncoding.h"

#include <algorithm>

namespace qgui {
namespace {

// Windows-1252 at 0x80..0x9f; the rest of its upper half is Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd, 0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178,
};

bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

// The length of the valid UTF-8 character at text[at], by the strict rules (no overlong form,
// no surrogate, nothing above U+10FFFF); 0 when the bytes there are not one.
std::size_t utf8CharacterLength(std::string_view text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    // Narrowing the second byte excludes overlong forms (after E0 or F0), surrogates (after ED)
    // and anything above U+10FFFF (after F4).
    unsigned char low = 0x80, high = 0xbf; // the second byte's range
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // A character cut off at the end gives 0, so its bytes are read one by one.
    if (text.size() - at < length)
        return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t code)
{
    // Writes the two- or three-byte form, enough for every code passed here. For example, 0xe9
    // gives 0xc3 0xa9.
    if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    } else {
        out.push_back(static_cast<char>(0xe0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    }
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
}

} // namespace

std::string drawableUtf8(std::string_view bytes)
{
    // find gives npos when there is no NUL, and min turns that into the full size.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    bytes = bytes.substr(0, end);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = utf8CharacterLength(bytes, at)) {
            out.append(bytes, at, length);
            at += length;
            continue;
        }
        // This byte is at least 0x80 because ASCII is always valid. Below 0xa0 it indexes the
        // table at 0 to 31.
        const unsigned char byte = static_cast<unsigned char>(bytes[at++]);
        appendUtf8(out, byte < 0xa0 ? kWindows1252High[byte - 0x80] : char32_t(byte));
    }
    return out;
}

std::size_t characterCutLength(std::string_view text, std::size_t limit)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // Example: "a" followed by a three-byte character, with limit 2, gives 1 for "a", then 1 +
        // 3 > 2 stops it, so the result is 1.
        const std::size_t length = std::max<std::size_t>(utf8CharacterLength(text, at), 1);
        if (at + length > limit)
            break;
        at += length;
    }
    return at;
}

} // namespace qgui
