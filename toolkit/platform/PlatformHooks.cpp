/*
 * Keeps each hook in a function-local static and swaps in new ones with std::exchange, so a setter
 * hands back the hook it replaced and a test can put that one back afterwards. loadBitmap and
 * makePlatformFrame call their hook when it is non-empty and otherwise fall back to the back-end's
 * loadResourceBitmap or createPlatformFrame. The popup menu and text field hooks are only handed
 * out by reference, for callers to test and call.
 */
#include "PlatformHooks.h"

#include "Platform.h"

#include <utility>

namespace qgui::platform {

namespace {
// Set by tests before any window exists; read on the window thread.
PopupMenuHook& popupMenuSlot()
{
    // A function-local static is built on its first call, so a hook set during another file's
    // static initialisation still finds its slot constructed.
    static PopupMenuHook hook;
    return hook;
}
TextEditHook& textEditSlot()
{
    static TextEditHook hook;
    return hook;
}
BitmapLoaderHook& bitmapLoaderSlot()
{
    static BitmapLoaderHook hook;
    return hook;
}
PlatformFrameHook& platformFrameSlot()
{
    static PlatformFrameHook hook;
    return hook;
}
} // namespace

PopupMenuHook setPopupMenuHook(PopupMenuHook hook)
{
    return std::exchange(popupMenuSlot(), std::move(hook));
}

TextEditHook setTextEditHook(TextEditHook hook)
{
    return std::exchange(textEditSlot(), std::move(hook));
}

BitmapLoaderHook setBitmapLoaderHook(BitmapLoaderHook hook)
{
    return std::exchange(bitmapLoaderSlot(), std::move(hook));
}

PlatformFrameHook setPlatformFrameHook(PlatformFrameHook hook)
{
    return std::exchange(platformFrameSlot(), std::move(hook));
}

const PopupMenuHook& popupMenuHook()
{
    return popupMenuSlot();
}

const TextEditHook& textEditHook()
{
    return textEditSlot();
}

bool loadBitmap(int id, PixelImage& out)
{
    // A std::function converts to false when empty, so an empty or reset hook falls through to the
    // platform.
    if (const auto& hook = bitmapLoaderSlot())
        return hook(id, out);
    return loadResourceBitmap(id, out);
}

bool hasBitmapLoaderHook()
{
    return static_cast<bool>(bitmapLoaderSlot());
}

std::unique_ptr<IPlatformFrame> makePlatformFrame(IPlatformFrameCallback& frame, const CRect& size, void* parent)
{
    if (const auto& hook = platformFrameSlot())
        return hook(frame, size, parent);
    return createPlatformFrame(frame, size, parent);
}

} // namespace qgui::platform
