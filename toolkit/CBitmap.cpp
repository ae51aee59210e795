/*
 * Keeps a bitmap's pixels only when their count equals width times height, whether loaded by
 * resource id or taken from memory; otherwise the bitmap stays empty. Zoomed pictures are looked
 * up once per zoom and cached, and drawing is left to the draw context.
 */
#include "CBitmap.h"

#include "CDrawContext.h"
#include "platform/Platform.h"
#include "platform/PlatformHooks.h"
#include "ZoomedPictures.h"

#include <utility>

namespace qgui {

CBitmap::CBitmap(int resourceId) : resourceId(resourceId)
{
    PixelImage loaded;
    if (platform::loadBitmap(resourceId, loaded) && !loaded.isEmpty()
        && loaded.pixels.size() == static_cast<size_t>(loaded.width) * static_cast<size_t>(loaded.height))
        image = std::move(loaded);
}

CBitmap::CBitmap(PixelImage pixels) : image(std::move(pixels))
{
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        image = PixelImage();
}

const PixelImage* CBitmap::getZoomedPixels(int zoom) const
{
    Zoomed* slot = zoom == 150 ? &zoomed150 : (zoom == 200 ? &zoomed200 : nullptr);
    if (!slot || resourceId < 0 || !isLoaded())
        return nullptr;
    // Marked tried first, so a missing picture or a bitmap loader hook leaves the slot null
    // without another lookup.
    if (!slot->tried) {
        slot->tried = true;
        if (!platform::hasBitmapLoaderHook())
            slot->image = ZoomedPictures::get(resourceId, zoom);
    }
    return slot->image.get();
}

void CBitmap::draw(CDrawContext& context, const CRect& dest, const CPoint& offset, float alpha) const
{
    if (isLoaded())
        context.drawBitmap(*this, dest, offset, alpha);
}

} // namespace qgui
