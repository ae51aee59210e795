// A picture loaded from the module's bitmap resources by numeric id, shared by reference count.
#pragma once

#include "CReferenceCounter.h"
#include "PixelImage.h"

#include <memory>

namespace qgui {

class CDrawContext;
struct CRect;
struct CPoint;

class CBitmap : public CBaseObject {
public:
    // A failed load leaves an empty bitmap (isLoaded false, size 0 × 0).
    explicit CBitmap(int resourceId);
    // A bitmap from pixels already in memory (drawn pictures, tests).
    explicit CBitmap(PixelImage pixels);

    int getResourceId() const { return resourceId; }
    bool isLoaded() const { return !image.isEmpty(); }
    double getWidth() const { return image.width; }
    double getHeight() const { return image.height; }
    const PixelImage& getPixels() const { return image; }
    // The picture drawn for zoom 150 or 200 (percent), loaded on first use and kept (one copy
    // per process, see ZoomedPictures); null for a bitmap made from pixels, under a test's
    // bitmap loader, or where the module has none.
    const PixelImage* getZoomedPixels(int zoom) const;

    void draw(CDrawContext& context, const CRect& dest, const CPoint& offset, float alpha = 1.0f) const;

private:
    int resourceId = -1;
    PixelImage image;
    struct Zoomed {
        bool tried = false;
        std::shared_ptr<const PixelImage> image;
    };
    mutable Zoomed zoomed150, zoomed200;
};

} // namespace qgui
