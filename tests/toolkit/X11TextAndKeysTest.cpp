// The Linux back-end's pieces that need no display: the text field's editing rules on UTF-8
// text, and X key symbols as VST key codes.
// Google Test first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "platform/x11/TextFieldModel.h"
#include "platform/x11/X11KeyCodes.h"

#include <X11/keysym.h>

#include <utility>

using namespace qgui;
using qgui::x11::TextFieldModel;

namespace {

TEST(X11TextField, CaretSelectionAndEditsKeepWholeCodePoints)
{
    // "aé€" is 1 + 2 + 3 bytes; the field opens with all of it selected.
    TextFieldModel field("a\xc3\xa9\xe2\x82\xac", 255);
    EXPECT_EQ(field.selection(), (std::pair<size_t, size_t>{0, 6}));
    field.moveRight(false); // collapses to the end
    EXPECT_EQ(field.caret(), 6u);
    field.moveLeft(false);
    EXPECT_EQ(field.caret(), 3u) << "over the 3-byte euro sign";
    field.moveLeft(true);
    EXPECT_EQ(field.selection(), (std::pair<size_t, size_t>{1, 3})) << "Shift+Left selects é";
    field.insert("o");
    EXPECT_EQ(field.text(), "ao\xe2\x82\xac");
    field.moveEnd(false);
    field.backspace();
    EXPECT_EQ(field.text(), "ao");
    field.moveHome(false);
    field.deleteForward();
    EXPECT_EQ(field.text(), "o");
    field.moveTo(0, false);
    field.moveEnd(true);
    field.backspace();
    EXPECT_EQ(field.text(), "");
}

TEST(X11TextField, ByteLimitCutsOnlyBetweenCodePoints)
{
    TextFieldModel opened("abc\xc3\xa9", 4); // é would need bytes 4 and 5
    EXPECT_EQ(opened.text(), "abc");
    TextFieldModel field("abc", 5);
    field.moveEnd(false);
    field.insert("\xc3\xa9\xe2\x82\xac"); // é fits, € does not
    EXPECT_EQ(field.text(), "abc\xc3\xa9");
    field.insert("x");
    EXPECT_EQ(field.text(), "abc\xc3\xa9");
    EXPECT_EQ(x11::encodeUtf8(0x1F600), "\xf0\x9f\x98\x80");
}

TEST(X11Keys, SymbolsBecomeVstKeyCodes)
{
    struct Case {
        KeySym symbol;
        unsigned state;
        bool translated;
        VstInt32 character;
        unsigned char virt;
        unsigned char modifier;
    };
    const Case cases[] = {
        {XK_a, ShiftMask, true, 'a', 0, MODIFIER_SHIFT},
        {XK_A, 0, true, 'a', 0, 0},
        {XK_5, ControlMask | Mod1Mask, true, '5', 0, MODIFIER_COMMAND | MODIFIER_ALTERNATE},
        {XK_Return, 0, true, 0, VKEY_RETURN, 0},
        {XK_KP_Enter, 0, true, 0, VKEY_ENTER, 0},
        {XK_Left, ShiftMask, true, 0, VKEY_LEFT, MODIFIER_SHIFT},
        {XK_F5, 0, true, 0, VKEY_F5, 0},
        {XK_equal, 0, true, 0, VKEY_EQUALS, 0},
        {XK_eacute, 0, false, 0, 0, 0}, // no ASCII character: the host gets nothing
        {XK_dead_acute, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VstKeyCode key{-1, 0xff, 0xff};
        EXPECT_EQ(x11::translateKey(c.symbol, c.state, key), c.translated) << c.symbol;
        if (!c.translated)
            continue;
        EXPECT_EQ(key.character, c.character) << c.symbol;
        EXPECT_EQ(key.virt, c.virt) << c.symbol;
        EXPECT_EQ(key.modifier, c.modifier) << c.symbol;
    }
    EXPECT_EQ(x11::keySymbolCharacter(XK_eacute), U'\u00e9');
    EXPECT_EQ(x11::keySymbolCharacter(0x10020AC), U'\u20ac');
    EXPECT_EQ(x11::keySymbolCharacter(XK_BackSpace), 0u);
}

} // namespace
