/*
 * Turns X key symbols into VST key codes for the frame and into Unicode characters for text
 * fields. translateKeyEvent first resolves the event's symbol with keySymbolOf, which picks the
 * level from the Shift, Lock and Mod2 bits only. translateKey then builds modifiers from the full
 * state and tries the special-key table before falling back to a printable ASCII character from
 * keySymbolCharacter. The table and the character rule are the only sources of a result; anything
 * else is reported as untranslatable.
 */
#include "X11KeyCodes.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace qgui::x11 {
namespace {

// One table row: an X key symbol and the VST virtual key it becomes.
struct KeyPair {
    KeySym symbol;
    unsigned char vstKey;
};

// Searched linearly in translateKey, so a symbol listed here never reaches the character path.
// Keypad navigation keys and ISO_Left_Tab share the virtual key of their main-block twins, and '='
// comes out as VKEY_EQUALS rather than as a character.
constexpr KeyPair kSpecialKeys[] = {
    {XK_BackSpace, VKEY_BACK},   {XK_Tab, VKEY_TAB},           {XK_ISO_Left_Tab, VKEY_TAB},
    {XK_Clear, VKEY_CLEAR},      {XK_Return, VKEY_RETURN},     {XK_Pause, VKEY_PAUSE},
    {XK_Escape, VKEY_ESCAPE},    {XK_space, VKEY_SPACE},       {XK_Page_Up, VKEY_PAGEUP},
    {XK_Page_Down, VKEY_PAGEDOWN}, {XK_End, VKEY_END},         {XK_Home, VKEY_HOME},
    {XK_Left, VKEY_LEFT},        {XK_Up, VKEY_UP},             {XK_Right, VKEY_RIGHT},
    {XK_Down, VKEY_DOWN},        {XK_Select, VKEY_SELECT},     {XK_Print, VKEY_PRINT},
    {XK_Insert, VKEY_INSERT},    {XK_Delete, VKEY_DELETE},     {XK_Help, VKEY_HELP},
    {XK_KP_Enter, VKEY_ENTER},   {XK_KP_0, VKEY_NUMPAD0},      {XK_KP_1, VKEY_NUMPAD1},
    {XK_KP_2, VKEY_NUMPAD2},     {XK_KP_3, VKEY_NUMPAD3},      {XK_KP_4, VKEY_NUMPAD4},
    {XK_KP_5, VKEY_NUMPAD5},     {XK_KP_6, VKEY_NUMPAD6},      {XK_KP_7, VKEY_NUMPAD7},
    {XK_KP_8, VKEY_NUMPAD8},     {XK_KP_9, VKEY_NUMPAD9},      {XK_KP_Multiply, VKEY_MULTIPLY},
    {XK_KP_Add, VKEY_ADD},       {XK_KP_Separator, VKEY_SEPARATOR}, {XK_KP_Subtract, VKEY_SUBTRACT},
    {XK_KP_Decimal, VKEY_DECIMAL}, {XK_KP_Divide, VKEY_DIVIDE}, {XK_KP_Home, VKEY_HOME},
    {XK_KP_End, VKEY_END},       {XK_KP_Left, VKEY_LEFT},      {XK_KP_Up, VKEY_UP},
    {XK_KP_Right, VKEY_RIGHT},   {XK_KP_Down, VKEY_DOWN},      {XK_KP_Page_Up, VKEY_PAGEUP},
    {XK_KP_Page_Down, VKEY_PAGEDOWN}, {XK_KP_Insert, VKEY_INSERT}, {XK_KP_Delete, VKEY_DELETE},
    {XK_F1, VKEY_F1},            {XK_F2, VKEY_F2},             {XK_F3, VKEY_F3},
    {XK_F4, VKEY_F4},            {XK_F5, VKEY_F5},             {XK_F6, VKEY_F6},
    {XK_F7, VKEY_F7},            {XK_F8, VKEY_F8},             {XK_F9, VKEY_F9},
    {XK_F10, VKEY_F10},          {XK_F11, VKEY_F11},           {XK_F12, VKEY_F12},
    {XK_Num_Lock, VKEY_NUMLOCK}, {XK_Scroll_Lock, VKEY_SCROLL}, {XK_Shift_L, VKEY_SHIFT},
    {XK_Shift_R, VKEY_SHIFT},    {XK_Control_L, VKEY_CONTROL}, {XK_Control_R, VKEY_CONTROL},
    {XK_Alt_L, VKEY_ALT},        {XK_Alt_R, VKEY_ALT},         {XK_equal, VKEY_EQUALS},
};

} // namespace

// Control symbols such as XK_BackSpace lie in neither range and yield 0.
char32_t keySymbolCharacter(KeySym symbol)
{
    if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff))
        return static_cast<char32_t>(symbol); // Latin-1 symbols are their code points
    // Symbols with high byte 0x01 carry a code point in their low 24 bits, e.g. 0x010020ac gives
    // 0x20ac. Control codes, surrogates and values past 0x10ffff give 0.
    if ((symbol & 0xff000000u) == 0x01000000u) {
        const char32_t code = static_cast<char32_t>(symbol & 0x00ffffffu);
        if (code >= 0x20 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff))
            return code;
    }
    return 0;
}

// On false, out is left as it was.
bool translateKey(KeySym symbol, unsigned int state, VstKeyCode& out)
{
    VstKeyCode key{0, 0, 0};
    if (state & ShiftMask)
        key.modifier |= MODIFIER_SHIFT;
    if (state & Mod1Mask)
        key.modifier |= MODIFIER_ALTERNATE;
    if (state & ControlMask)
        key.modifier |= MODIFIER_COMMAND; // VST's name for the Control key off the Mac

    for (const KeyPair& pair : kSpecialKeys) {
        if (pair.symbol == symbol) {
            key.virt = pair.vstKey;
            out = key;
            return true;
        }
    }
    // Example: XK_A with Shift gives 'a' with MODIFIER_SHIFT, while 0xe9 or a result of 0 returns
    // false.
    const char32_t character = keySymbolCharacter(symbol);
    if (character < 0x20 || character > 0x7e)
        return false;
    key.character = static_cast<VstInt32>(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character);
    out = key;
    return true;
}

KeySym keySymbolOf(XKeyEvent& event)
{
    // Stays NoSymbol if the lookup finds nothing, which translateKey then rejects.
    KeySym symbol = NoSymbol;
    unsigned int consumed = 0;
    // Shift and Lock choose the level; Control and Alt stay modifiers.
    XkbLookupKeySym(event.display, static_cast<KeyCode>(event.keycode), event.state & (ShiftMask | LockMask | Mod2Mask),
                    &consumed, &symbol);
    return symbol;
}

// The lookup sees only the level bits, but translateKey still gets the full state, so Control and
// Alt become modifiers.
bool translateKeyEvent(XKeyEvent& event, VstKeyCode& out)
{
    return translateKey(keySymbolOf(event), event.state, out);
}

} // namespace qgui::x11
