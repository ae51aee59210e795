// Names of unknown encoding: how they are drawn (valid UTF-8 kept, other bytes as Windows-1252)
// and where they may be cut.
#include "TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEncoding, DrawableTextKeepsUtf8AndReadsOtherBytesAsWindows1252)
{
    struct Case {
        std::string bytes;
        std::string drawn;
    };
    const Case cases[] = {
        {"Plain", "Plain"},
        {"Caf\xc3\xa9", "Caf\xc3\xa9"},                                     // UTF-8 stays
        {"Caf\xe9", "Caf\xc3\xa9"},                                         // Latin-1 é
        {"\x93Vox\x94 \x80\x85", "\xe2\x80\x9cVox\xe2\x80\x9d \xe2\x82\xac\xe2\x80\xa6"}, // Windows-1252 only
        {"Gr\xc3\xb6\xc3", "Gr\xc3\xb6\xc3\x83"},                           // cut inside a character
        {"a\xa9z", "a\xc2\xa9z"},                                           // a lone continuation byte
        {"\x81\x8d\x8f\x90\x9d", std::string(5, '\0')},                     // unassigned: U+FFFD
        {std::string("Ab\0cd", 5), "Ab"},                                   // a NUL ends the text
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},                   // a surrogate is not UTF-8
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                                   // nor an overlong form
        {"\xf0\x9f\x8e\xb8", "\xf0\x9f\x8e\xb8"},                           // four bytes
    };
    for (const Case& c : cases) {
        std::string expected = c.drawn;
        if (expected == std::string(5, '\0')) {
            expected.clear();
            for (int i = 0; i < 5; ++i)
                expected += "\xef\xbf\xbd";
        }
        EXPECT_EQ(qgui::drawableUtf8(c.bytes), expected) << c.bytes;
    }
}

TEST(TextEncoding, CutsEndBetweenCharacters)
{
    const std::string twelveAccents = [] {
        std::string s;
        for (int i = 0; i < 13; ++i)
            s += "\xc3\xa9";
        return s;
    }();
    struct Case {
        std::string text;
        size_t limit;
        size_t length;
    };
    const Case cases[] = {
        {"short", 24, 5},
        {twelveAccents, 24, 24},                     // 26 bytes: 12 whole characters
        {"a" + twelveAccents, 24, 23},               // the 24th byte would split one
        {"abc\xe2\x82\xac", 5, 3},                   // three-byte euro sign
        {"ab\xf0\x9f\x8e\xb8", 5, 2},
        {std::string(30, '\xe9'), 24, 24},           // Windows-1252: one byte each
        {"abc\xc3", 3, 3},
        {"abcd\xc3", 5, 5},                          // a dangling lead byte is one byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(qgui::characterCutLength(c.text, c.limit), c.length) << c.text;
}

} // namespace
