// The panel's program name field. It can show a short message for a while in place of the name;
// the message is only drawn, never the field's text, so a commit can only ever give a name.
#pragma once

#include "CTextEdit.h"

#include <string>

class CPSNameField : public qgui::CTextEdit {
public:
    using CTextEdit::CTextEdit;

    void showMessage(const std::string& text);
    void clearMessage();
    bool showsMessage() const { return !message.empty(); }

    // A click or key on the field brings the name back first: it is what the user edits.
    qgui::CMouseEventResult onMouseDown(qgui::CPoint& where, const qgui::CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

protected:
    std::string getDisplayText() const override;

private:
    std::string message;
};
