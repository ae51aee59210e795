/*
 * Draws and runs a popup menu in its own override-redirect X window. showPopupMenu builds a
 * MenuWindow, whose constructor measures the entries into a layout at 100 %. show places the
 * window in root coordinates, clamped to the screen, grabs pointer and keyboard, records where the
 * pointer was and paints. run then reads events until handle reports an end, and the destructor
 * ungrabs and destroys the window. Every change of the lit entry repaints the whole image at the
 * chosen scale and copies it to the window through the session.
 */
#include "X11PopupMenu.h"

#include "CDrawContext.h"
#include "PixelImage.h"
#include "platform/Platform.h"
#include "platform/x11/PopupMenuLayout.h"
#include "platform/x11/X11KeyCodes.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qgui::x11 {
namespace {

// Used both for measuring in the constructor and for drawing in paint; the two must agree or
// titles overflow their rectangles.
const CFontDesc kMenuFont{"Arial", 12.0, kNormalFace};
constexpr CColor kMenuBack{240, 240, 240, 255};
constexpr CColor kMenuBorder{120, 120, 120, 255};
constexpr CColor kMenuText{0, 0, 0, 255};
constexpr CColor kMenuGreyText{150, 150, 150, 255};
constexpr CColor kHighlight{51, 153, 255, 255};
constexpr CColor kHighlightText{255, 255, 255, 255};
// A release right where the menu opened ends the click that opened it; it chooses nothing.
constexpr int kClickSlop = 4;

class MenuWindow {
public:
    // Only zooms of 1.5 and 2.0 are honoured; any other value, such as 1.25, draws at 1.0.
    MenuWindow(X11Session& session, const PopupMenuRequest& request)
        : session(session), request(request), scale(request.scale == 1.5 || request.scale == 2.0 ? request.scale : 1.0)
    {
        // Laid out at 100 % and drawn at the editor's zoom, like the editor itself.
        PixelImage probe(1, 1);
        // The 1×1 image exists only to give the context something to measure text with; it is
        // discarded once the layout is made.
        auto context = platform::createDrawContext(probe);
        context->setFont(kMenuFont);
        layout = PopupMenuLayout::make(request, [&](const std::string& title) { return context->getStringWidth(title); });
        // Nothing is lit at first, as in the Windows menu: the first Down lights the first entry.
    }

    ~MenuWindow()
    {
        // Nothing to undo when show never created a window, or after DestroyNotify cleared it.
        if (!window)
            return;
        Display* display = session.display();
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XDestroyWindow(display, window);
    }

    bool show(Window frameWindow)
    {
        // Returns false when the frame point cannot be translated, the window cannot be made, or
        // the pointer grab fails. A failed keyboard grab still opens the menu.
        Display* display = session.display();
        const int screen = DefaultScreen(display);
        const Window root = RootWindow(display, screen);
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, frameWindow, root, static_cast<int>(std::lround(request.where.x)),
                                   static_cast<int>(std::lround(request.where.y)), &x, &y, &child))
            return false;
        // Window size in pixels: a layout width of 150.3 at scale 1.5 gives ceil(225.45) = 226.
        const int width = static_cast<int>(std::ceil(layout.width * scale));
        const int height = static_cast<int>(std::ceil(layout.height * scale));
        // Wholly on the screen, as far as it fits.
        x = std::max(0, std::min(x, DisplayWidth(display, screen) - width));
        // On a 1920-wide screen a 226-wide menu at x 1800 moves to 1694; a menu wider than the
        // screen is pinned at 0.
        y = std::max(0, std::min(y, DisplayHeight(display, screen) - height));
        image = PixelImage(width, height);
        visual = DefaultVisual(display, screen);
        depth = DefaultDepth(display, screen);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True; // no window manager frame, no placement of its own
        attributes.save_under = True;
        // The server paints no background, so the window shows only what paint copies into it.
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask
                                | StructureNotifyMask;
        window = XCreateWindow(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                               CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWEventMask, &attributes);
        if (!window)
            return false;
        XMapRaised(display, window);
        // The window must be viewable before the grab, or X refuses it; the sync makes sure the
        // map has been processed.
        XSync(display, False);
        // The pointer and keyboard belong to the menu while it is open; a click anywhere else
        // reaches it, so that it can close.
        const unsigned int pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        bool grabbed = false;
        // Up to 20 tries 5 ms apart, about a tenth of a second in all.
        for (int attempt = 0; attempt < 20 && !grabbed; ++attempt) {
            grabbed = XGrabPointer(display, window, False, pointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                                   CurrentTime)
                      == GrabSuccess;
            if (!grabbed)
                poll(nullptr, 0, 5);
        }
        // Another client may hold the keyboard for a moment (a host's own grab): try as for the pointer.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
                break;
            poll(nullptr, 0, 5);
        }
        Window ignoredRoot = 0, ignoredChild = 0;
        int rootX = 0, rootY = 0;
        unsigned int mask = 0;
        // The pointer's position in menu-window pixels at opening, against which kClickSlop is
        // measured.
        XQueryPointer(display, window, &ignoredRoot, &ignoredChild, &rootX, &rootY, &openX, &openY, &mask);
        paint();
        return grabbed;
    }

    // Runs until a choice or a dismissal; events for other windows wait for the frame.
    int run(Window frameWindow)
    {
        // The poll timeout of 100 ms bounds how late a set closing flag is noticed. Only Expose
        // and DestroyNotify events of other windows are kept; other input meant for the frame is
        // dropped. XPutBackEvent puts each event at the head of the queue, so walking the list
        // backwards leaves the oldest first.
        Display* display = session.display();
        std::vector<XEvent> others;
        int result = -1;
        bool done = false;
        while (!done && !session.closing.load()) {
            if (XPending(display) == 0) {
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                poll(&connection, 1, 100);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.xany.window != window) {
                // Ends the menu with result still -1.
                if (event.type == DestroyNotify && event.xdestroywindow.window == frameWindow) {
                    others.push_back(event);
                    done = true; // the host closed the window under the menu
                } else if (event.type == Expose || event.type == DestroyNotify) {
                    others.push_back(event);
                }
                continue;
            }
            done = handle(event, result);
        }
        // The frame sees them in their order at its next idle.
        for (auto it = others.rbegin(); it != others.rend(); ++it)
            XPutBackEvent(display, &*it);
        return result;
    }

private:
    // Returns true when the menu should end. result is set only when an entry is chosen.
    bool handle(XEvent& event, int& result)
    {
        switch (event.type) {
        case Expose:
            // Only the last Expose of a series repaints, and it repaints everything.
            if (event.xexpose.count == 0)
                paint();
            return false;
        case MotionNotify: {
            // Example: opened at (10, 10), motion to (15, 10) is 5 > 4 away, so moved is set; it
            // is never cleared.
            if (std::abs(event.xmotion.x - openX) > kClickSlop || std::abs(event.xmotion.y - openY) > kClickSlop)
                moved = true;
            highlight(entryUnder(event.xmotion.x, event.xmotion.y));
            return false;
        }
        case ButtonPress:
            if (event.xbutton.button > Button3)
                return false; // the wheel does not close the menu
            if (!inside(event.xbutton.x, event.xbutton.y))
                return true; // a click outside dismisses
            pressedInside = true;
            highlight(entryUnder(event.xbutton.x, event.xbutton.y));
            return false;
        case ButtonRelease: {
            // A release counts only after a press inside or a move away from the opening point. A
            // press, drag and release therefore works, while the opening click's own release is
            // ignored.
            if (event.xbutton.button > Button3 || !(pressedInside || moved))
                return false;
            const int entry = entryUnder(event.xbutton.x, event.xbutton.y);
            if (entry >= 0) {
                result = entry;
                return true;
            }
            // A release on a separator or disabled entry keeps the menu open. Outside, it
            // dismisses only if the press began inside.
            return !inside(event.xbutton.x, event.xbutton.y) && pressedInside;
        }
        case KeyPress:
            return handleKey(event.xkey, result);
        case DestroyNotify:
            // Cleared so that paint and the destructor leave the destroyed window alone.
            window = 0;
            return true;
        default:
            return false;
        }
    }

    bool handleKey(XKeyEvent& event, int& result)
    {
        const int count = static_cast<int>(request.entries.size());
        // Control and Alt do not change the symbol, so Ctrl+Down still moves the highlight.
        switch (keySymbolOf(event)) {
        case XK_Escape:
            return true;
        case XK_Return:
        case XK_KP_Enter:
        case XK_space:
            // With nothing lit, Return and space do nothing.
            if (highlighted >= 0) {
                result = highlighted;
                return true;
            }
            return false;
        case XK_Down:
        case XK_KP_Down:
            // With nothing lit, the search starts from -1 going down or from count going up,
            // rather than from the current entry.
            highlight(highlighted < 0 ? nextSelectableEntry(request, -1, 1) : nextSelectableEntry(request, highlighted, 1));
            return false;
        case XK_Up:
        case XK_KP_Up:
            highlight(highlighted < 0 ? nextSelectableEntry(request, count, -1)
                                      : nextSelectableEntry(request, highlighted, -1));
            return false;
        case XK_Home:
            highlight(nextSelectableEntry(request, -1, 1));
            return false;
        case XK_End:
            highlight(nextSelectableEntry(request, count, -1));
            return false;
        case XK_Right:
        case XK_Left: {
            // The same row of the next column, or the nearest entry that can be chosen there.
            const int perColumn = request.entriesPerColumn;
            // Needs a column size and a lit entry; entries are assumed to run down each column in
            // order.
            if (perColumn <= 0 || highlighted < 0)
                return false;
            const int step = keySymbolOf(event) == XK_Right ? perColumn : -perColumn;
            // With 10 per column and 25 entries, Right from 17 clamps 27 to 24, a different
            // column, so it moves. Left from 3 clamps to 0, in the same column, so nothing
            // happens.
            const int target = std::clamp(highlighted + step, 0, count - 1);
            if (target / perColumn == highlighted / perColumn)
                return false;
            if (isSelectable(request.entries[static_cast<size_t>(target)]))
                highlight(target);
            else
                highlight(nextSelectableEntry(request, target, step > 0 ? -1 : 1));
            return false;
        }
        default:
            return false;
        }
    }

    // In window pixels, not menu coordinates.
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

    int entryUnder(int x, int y) const
    {
        // Pixels divided by scale: (40, 60) at scale 2 is menu point (20, 30). Separators and
        // disabled entries count as no entry.
        const int entry = layout.entryAt(CPoint(x / scale, y / scale));
        return entry >= 0 && isSelectable(request.entries[static_cast<size_t>(entry)]) ? entry : -1;
    }

    void highlight(int entry)
    {
        // Repaints only when the lit entry changes; -1 lights nothing.
        if (entry == highlighted)
            return;
        highlighted = entry;
        paint();
    }

    void paint()
    {
        if (!window)
            return;
        auto context = platform::createDrawContext(image, scale);
        if (!context)
            return;
        // In menu coordinates; the context applies the scale.
        const CRect all(0, 0, image.width / scale, image.height / scale);
        context->setFillColor(kMenuBack);
        context->drawRect(all, kDrawFilled);
        context->setFont(kMenuFont);
        context->setLineWidth(1.0);
        for (size_t i = 0; i < request.entries.size(); ++i)
            paintEntry(*context, static_cast<int>(i));
        // A thin line between columns.
        context->setFrameColor(kMenuBorder);
        // A line goes at the left edge of the first entry of each new column, half a unit left so
        // a 1-unit line covers whole pixels.
        for (size_t i = 1; i < layout.entryRects.size(); ++i)
            if (layout.entryColumns[i] != layout.entryColumns[i - 1]) {
                const double x = layout.entryRects[i].left - 0.5;
                context->drawLine(CPoint(x, 0), CPoint(x, all.bottom));
            }
        // The border is stroked last so that highlights never cover it.
        context->drawRect(all, kDrawStroked);
        // The image must hold the drawing before its pixels are copied.
        context->flush();
        session.putPixels(window, visual, depth, image, 0, 0, image.width, image.height);
        XFlush(session.display());
    }

    void paintEntry(CDrawContext& context, int index)
    {
        const PopupMenuEntry& entry = request.entries[static_cast<size_t>(index)];
        const CRect& r = layout.entryRects[static_cast<size_t>(index)];
        // A title of "-" is drawn as a separator too.
        if (entry.separator || entry.title == "-") {
            context.setFrameColor(kMenuBorder);
            // Example: top 20, bottom 27 gives floor(23.5) + 0.5 = 23.5, a line centred on one
            // pixel row.
            const double y = std::floor((r.top + r.bottom) / 2.0) + 0.5;
            context.drawLine(CPoint(r.left + 4, y), CPoint(r.right - 4, y));
            return;
        }
        const bool lit = index == highlighted;
        if (lit) {
            context.setFillColor(kHighlight);
            context.drawRect(r, kDrawFilled);
        }
        // Disabled wins over lit, so a disabled entry stays grey.
        const CColor textColor = !entry.enabled ? kMenuGreyText : lit ? kHighlightText : kMenuText;
        if (entry.checked) {
            // A tick of two strokes, independent of the fonts installed.
            context.setFrameColor(textColor);
            context.setLineWidth(2.0);
            const double cy = (r.top + r.bottom) / 2.0;
            context.drawLine(CPoint(r.left + 4, cy), CPoint(r.left + 7, cy + 3));
            context.drawLine(CPoint(r.left + 7, cy + 3), CPoint(r.left + 13, cy - 4));
            context.setLineWidth(1.0);
        }
        context.setFontColor(textColor);
        // The text starts after the tick column and stops half the right margin short of the edge.
        context.drawString(entry.title,
                           CRect(r.left + PopupMenuLayout::kTickWidth, r.top, r.right - PopupMenuLayout::kRightMargin / 2,
                                 r.bottom),
                           kLeftText);
    }

    X11Session& session;
    // Held by reference: the caller's request must outlive the menu.
    const PopupMenuRequest& request;
    PopupMenuLayout layout;
    double scale; // window pixels per menu coordinate
    PixelImage image;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    // Index of the lit entry, -1 for none.
    int highlighted = -1;
    int openX = 0, openY = 0;
    bool moved = false;
    // Set by a press inside the window and never cleared; it lets a later release choose or
    // dismiss.
    bool pressedInside = false;
};

} // namespace

int showPopupMenu(X11Session& session, Window frameWindow, const PopupMenuRequest& request)
{
    // No window is made for a missing frame or an empty menu.
    if (!frameWindow || request.entries.empty())
        return -1;
    // Declared before the menu, so the menu is destroyed first: its ungrab and destroy requests
    // are still covered by the trap's final sync.
    X11ErrorTrap trap(session.display());
    MenuWindow menu(session, request);
    // Without the pointer the menu could never see a click outside: it does not open then.
    if (!menu.show(frameWindow))
        return -1;
    return menu.run(frameWindow);
}

} // namespace qgui::x11
