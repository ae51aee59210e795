// Our own one-line text field on X, laid over the frame as a child window and drawn with the
// toolkit: caret, selection by drag and Shift+arrows, Home/End, Backspace/Delete, UTF-8 input.
// Return commits, Escape cancels, losing the focus commits.
#pragma once

#include "PixelImage.h"
#include "platform/IPlatformFrame.h"
#include "platform/x11/TextFieldModel.h"
#include "platform/x11/X11Session.h"

#include <memory>

namespace qgui::x11 {

class X11TextEdit final : public IPlatformTextEdit {
public:
    // Opens the field with the keyboard focus and the whole text selected; null on failure.
    static std::unique_ptr<X11TextEdit> open(std::shared_ptr<X11Session> session, Window frameWindow, Visual* visual,
                                             int depth, ITextEditOwner& owner, const TextEditRequest& request);
    ~X11TextEdit() override;

    std::string getText() const override { return model.text(); }
    Window getWindow() const { return window; }

    // The frame hands over the field's events and every key while it is open.
    void handleEvent(XEvent& event);
    // A click elsewhere in the editor: the edit ends, committed, as when the focus goes.
    void loseFocus() { finish(true); }

private:
    X11TextEdit(std::shared_ptr<X11Session> session, ITextEditOwner& owner, const TextEditRequest& request);
    void handleKey(XKeyEvent& event);
    size_t offsetAt(double x);
    double textLeft();
    void paint();
    // focusLost: the focus has gone elsewhere already and stays there.
    void finish(bool commit, bool focusLost = false);
    void closeWindow(bool giveFocusBack);

    std::shared_ptr<X11Session> session;
    ITextEditOwner& owner;
    TextEditRequest request;
    TextFieldModel model;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    PixelImage image;
    Window previousFocus = 0; // where the keyboard focus was before the field took it
    bool ended = false;
};

} // namespace qgui::x11
