/*
 * Runs a one-line text field as a child window of the frame. open() sizes and maps the window,
 * takes the keyboard focus and registers the field as the session's active edit. handleEvent()
 * then routes clicks, drags and keys into the TextFieldModel and repaints. Every paint renders the
 * whole field into a PixelImage through the toolkit's draw context and sends it to the window with
 * putPixels. finish() ends the edit once through the ended flag, closes the window and reports the
 * text to the owner, while the destructor closes without reporting.
 */
#include "X11TextEdit.h"

#include "CDrawContext.h"
#include "platform/Platform.h"
#include "platform/x11/X11KeyCodes.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

namespace qgui::x11 {
namespace {

// Inset in pixels between the field's edges and the text when the text starts at the left or right
// side.
constexpr double kPadding = 2.0;
constexpr CColor kSelectionColor{160, 200, 255, 255};

} // namespace

// A maxLength of zero or less means no limit, so the model gets std::string::npos.
X11TextEdit::X11TextEdit(std::shared_ptr<X11Session> session, ITextEditOwner& owner, const TextEditRequest& request)
    : session(std::move(session)), owner(owner), request(request),
      model(request.text, request.maxLength > 0 ? static_cast<size_t>(request.maxLength) : std::string::npos)
{
}

std::unique_ptr<X11TextEdit> X11TextEdit::open(std::shared_ptr<X11Session> session, Window frameWindow,
                                               Visual* visual, int depth, ITextEditOwner& owner,
                                               const TextEditRequest& request)
{
    // The window covers the whole fractional rect: left and top round down, right and bottom round
    // up, so a rect from 10.4 to 50.2 gives x 10 and width 41.
    const int x = static_cast<int>(std::floor(request.rect.left));
    const int y = static_cast<int>(std::floor(request.rect.top));
    const int width = static_cast<int>(std::ceil(request.rect.right)) - x;
    const int height = static_cast<int>(std::ceil(request.rect.bottom)) - y;
    if (!session || !frameWindow || width < 1 || height < 1)
        return nullptr;
    // One field at a time: an open one ends as if it lost the focus.
    if (X11TextEdit* open = session->activeTextEdit)
        open->loseFocus();
    Display* display = session->display();
    // The trap records X errors from the requests below. sawError() turns a failed create into a
    // null result, and the half-built edit's destructor then reports nothing to the owner.
    X11ErrorTrap trap(display);
    std::unique_ptr<X11TextEdit> edit(new X11TextEdit(session, owner, request));
    XSetWindowAttributes attributes{};
    // With no background pixmap the server does not clear the window before an Expose, and paint()
    // covers every pixel itself.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask | KeyPressMask
                            | FocusChangeMask;
    edit->window = XCreateWindow(display, frameWindow, x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                                 CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    if (!edit->window || trap.sawError())
        return nullptr;
    edit->visual = visual;
    edit->depth = depth;
    edit->image = PixelImage(width, height);
    XMapRaised(display, edit->window);
    // XSync makes the server process the create and map while the trap is still in scope, before
    // the old focus is read.
    XSync(display, False);
    int revert = 0;
    // The focus held before the field is kept so that Return or Escape can give it back.
    XGetInputFocus(display, &edit->previousFocus, &revert);
    XSetInputFocus(display, edit->window, RevertToParent, CurrentTime);
    // Registered so that the next open() ends this field first; closeWindow() clears it again.
    session->activeTextEdit = edit.get();
    edit->paint();
    return edit;
}

X11TextEdit::~X11TextEdit()
{
    // Gone without ending (its owner is going away): nothing more is reported.
    ended = true;
    // With false, closing leaves the keyboard focus wherever it is.
    closeWindow(false);
}

void X11TextEdit::closeWindow(bool giveFocusBack)
{
    // Cleared before the early return below, so the session keeps no pointer to a field whose
    // window is already gone.
    if (session->activeTextEdit == this)
        session->activeTextEdit = nullptr;
    if (!window)
        return;
    X11ErrorTrap trap(session->display());
    // Return or Escape hands the keys back to the host's window that had them (it may be gone:
    // the trap takes that error).
    if (giveFocusBack && previousFocus > PointerRoot)
        XSetInputFocus(session->display(), previousFocus, RevertToParent, CurrentTime);
    XDestroyWindow(session->display(), window);
    window = 0;
}

void X11TextEdit::finish(bool commit, bool focusLost)
{
    // Each edit reports once. A second finish(), whether from a key, a lost focus or open() of
    // another field, returns here.
    if (ended)
        return;
    ended = true;
    // The window closes before the owner hears of the end. The focus goes back only when it was
    // not already taken elsewhere.
    closeWindow(!focusLost);
    owner.platformTextEditEnded(model.text(), commit);
}

void X11TextEdit::handleEvent(XEvent& event)
{
    if (ended)
        return;
    switch (event.type) {
    case Expose:
        // A count of 0 marks the last Expose of a series. One repaint covers them all, since
        // paint() redraws the whole image.
        if (event.xexpose.count == 0)
            paint();
        break;
    case ButtonPress:
        if (event.xbutton.window != window || event.xbutton.button != Button1)
            break;
        // Moves the caret to the nearest position under the click, and Shift decides whether the
        // selection is extended.
        model.moveTo(offsetAt(event.xbutton.x), (event.xbutton.state & ShiftMask) != 0);
        paint();
        break;
    case MotionNotify:
        if (event.xmotion.window == window && (event.xmotion.state & Button1Mask)) {
            model.moveTo(offsetAt(event.xmotion.x), true); // a drag selects
            paint();
        }
        break;
    case KeyPress:
        // Keys are handled whatever window they name, since the frame hands every key over while
        // the field is open.
        handleKey(event.xkey);
        break;
    case FocusOut:
        // Lost only when the focus goes to another window: not for a grab, not for the pointer
        // events of a pointer-root focus, not into a window inside the field.
        if (event.xfocus.window == window && event.xfocus.mode == NotifyNormal
            && (event.xfocus.detail == NotifyAncestor || event.xfocus.detail == NotifyVirtual
                || event.xfocus.detail == NotifyNonlinear || event.xfocus.detail == NotifyNonlinearVirtual))
            finish(true, true);
        break;
    default:
        break;
    }
}

void X11TextEdit::handleKey(XKeyEvent& event)
{
    const KeySym symbol = keySymbolOf(event);
    const bool shift = (event.state & ShiftMask) != 0;
    const bool control = (event.state & ControlMask) != 0;
    switch (symbol) {
    case XK_Return:
    case XK_KP_Enter:
        // Return and Escape end the edit and return before paint(), because the window is gone by
        // then.
        finish(true);
        return;
    case XK_Escape:
        finish(false);
        return;
    case XK_Left:
    case XK_KP_Left:
        model.moveLeft(shift);
        break;
    case XK_Right:
    case XK_KP_Right:
        model.moveRight(shift);
        break;
    case XK_Home:
    case XK_KP_Home:
        model.moveHome(shift);
        break;
    case XK_End:
    case XK_KP_End:
        model.moveEnd(shift);
        break;
    case XK_BackSpace:
        model.backspace();
        break;
    case XK_Delete:
    case XK_KP_Delete:
        model.deleteForward();
        break;
    default: {
        // Ctrl+A selects everything, whichever case of the letter the symbol carries.
        if (control && (symbol == XK_a || symbol == XK_A)) {
            model.selectAll();
            break;
        }
        // Only symbols with a character are typed, and 0 means there is none. Control or Alt
        // chords are dropped without a repaint.
        const char32_t character = keySymbolCharacter(symbol);
        if (character == 0 || control || (event.state & Mod1Mask))
            return;
        model.insert(encodeUtf8(character));
        break;
    }
    }
    // Every key that reaches here repaints the whole field, even one that changed nothing.
    paint();
}

double X11TextEdit::textLeft()
{
    // The request's alignment while the text fits; a longer text starts at the left edge.
    PixelImage probe(1, 1);
    // A 1x1 probe image serves only as a draw context for measuring, so the field's own image is
    // left untouched. Example: an image 100 wide leaves room 96; a centred text 40 wide starts at
    // 2 + 28 = 30, and right-aligned it starts at 2 + 56 = 58.
    auto context = platform::createDrawContext(probe);
    context->setFont(request.font);
    const double room = image.width - 2 * kPadding;
    const double width = context->getStringWidth(model.text());
    if (width >= room || request.horizontalAlign == kLeftText)
        return kPadding;
    if (request.horizontalAlign == kRightText)
        return kPadding + room - width;
    return kPadding + (room - width) / 2.0;
}

size_t X11TextEdit::offsetAt(double x)
{
    PixelImage probe(1, 1);
    auto context = platform::createDrawContext(probe);
    context->setFont(request.font);
    const double left = textLeft();
    // Picks the caret position whose x is nearest the click, and the strict test keeps the earlier
    // one on a tie. Example: left 2, positions at widths 0, 7 and 14, click at 12: the distances
    // 10, 3 and 4 choose the second.
    size_t best = 0;
    double bestDistance = 1e9;
    for (size_t position : model.caretPositions()) {
        const double distance = std::fabs(left + context->getStringWidth(model.text().substr(0, position)) - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = position;
        }
    }
    return best;
}

void X11TextEdit::paint()
{
    if (!window || image.isEmpty())
        return;
    auto context = platform::createDrawContext(image);
    if (!context)
        return;
    const CRect all(0, 0, image.width, image.height);
    context->setFillColor(request.backColor);
    context->drawRect(all, kDrawFilled);
    context->setFont(request.font);
    const std::string& text = model.text();
    const double left = textLeft();
    const auto [first, last] = model.selection();
    if (first != last) {
        // The selection band runs from the x of its first offset to the x of its last, stopping 1
        // pixel short of the top and bottom.
        const double from = left + context->getStringWidth(text.substr(0, first));
        const double to = left + context->getStringWidth(text.substr(0, last));
        context->setFillColor(kSelectionColor);
        context->drawRect(CRect(from, 1, to, image.height - 1), kDrawFilled);
    }
    context->setFontColor(request.fontColor);
    // The rect reaches 1000 pixels past the right edge, so a long text is laid out left-aligned
    // and simply cut off by the image.
    context->drawString(text, CRect(left, 0, image.width + 1000.0, image.height), kLeftText);
    // Flooring and adding 0.5 puts the 1-pixel caret line on a pixel centre, so it covers one
    // column instead of blurring over two.
    const double caretX = std::floor(left + context->getStringWidth(text.substr(0, model.caret()))) + 0.5;
    context->setFrameColor(request.fontColor);
    context->setLineWidth(1.0);
    context->drawLine(CPoint(caretX, 2), CPoint(caretX, image.height - 2));
    // flush() finishes the drawing into the image before its pixels are sent to the window.
    context->flush();
    X11ErrorTrap trap(session->display());
    session->putPixels(window, visual, depth, image, 0, 0, image.width, image.height);
}

} // namespace qgui::x11
