/*
 * Shows a temporary message in place of the program name and drops it on the first click or key,
 * before the text edit base handles that event.
 */
#include "CPSNameField.h"

void CPSNameField::showMessage(const std::string& text)
{
    message = text;
    setDirty();
}

void CPSNameField::clearMessage()
{
    // An empty message means the name is already shown, so nothing is redrawn.
    if (message.empty())
        return;
    message.clear();
    setDirty();
}

qgui::CMouseEventResult CPSNameField::onMouseDown(qgui::CPoint& where, const qgui::CButtonState& buttons)
{
    clearMessage();
    return CTextEdit::onMouseDown(where, buttons);
}

int32_t CPSNameField::onKeyDown(VstKeyCode& keyCode)
{
    clearMessage();
    return CTextEdit::onKeyDown(keyCode);
}

std::string CPSNameField::getDisplayText() const
{
    return message.empty() ? CTextEdit::getDisplayText() : message;
}
