// A frame without a window: it paints into a picture in memory when asked to update, so that
// tests and headless programs can drive a frame and look at its pixels.
#include "CDrawContext.h"
#include "PixelImage.h"
#include "platform/Platform.h"
#include "platform/memory/MemoryPlatformFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qgui {
namespace {

// Dirty areas in frame coordinates collect in pending until updateNow paints them through the
// callback into image. The image is sized in pixels as floor(size * scale).
class MemoryPlatformFrame final : public IPlatformFrame {
public:
    // scale is declared before image, so pixelsFor already sees 1.0 here.
    MemoryPlatformFrame(IPlatformFrameCallback& frame, const CRect& size)
        : frame(frame), size(size), image(pixelsFor(size.getWidth()), pixelsFor(size.getHeight()))
    {
        // Like a window that has just been shown: everything needs painting.
        pending.push_back(CRect(0, 0, size.getWidth(), size.getHeight()));
    }

    void* getNativeHandle() const override { return nullptr; }
    CRect getSize() const override { return size; }

    // The old pixels are dropped, and the whole new frame becomes the only pending area.
    bool setSize(const CRect& newSize) override
    {
        size = newSize;
        image = PixelImage(pixelsFor(size.getWidth()), pixelsFor(size.getHeight()));
        pending.assign(1, CRect(0, 0, size.getWidth(), size.getHeight()));
        return true;
    }

    // Rebuilds the image at the new pixel size: a width of 101 at 1.5 gives floor(151.5) = 151
    // pixels.
    bool setScale(double newScale) override
    {
        if (newScale != 1.0 && newScale != 1.5 && newScale != 2.0)
            return false;
        scale = newScale;
        return setSize(size);
    }
    double getScale() const override { return scale; }

    void invalidRect(const CRect& area) override
    {
        if (area.isEmpty())
            return;
        // An area inside one already pending adds nothing.
        for (const CRect& r : pending)
            if (CRect(r).unite(area) == r)
                return; // already covered
        // Areas the new one covers are removed, so pending holds no area inside another.
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&](const CRect& r) { return CRect(area).unite(r) == area; }),
                      pending.end());
        pending.push_back(area);
        // Past 64 areas, everything is merged into one bounding rectangle, which keeps the list
        // short at the cost of repainting more.
        if (pending.size() > kMaxPendingAreas) {
            CRect all;
            for (const CRect& r : pending)
                all.unite(r);
            pending.assign(1, all);
        }
    }

    void updateNow() override
    {
        if (pending.empty() || image.isEmpty())
            return;
        std::vector<CRect> areas;
        // Swapped out before drawing, so areas invalidated by platformDrawRect go into a fresh
        // pending list for the next update instead of being cleared.
        areas.swap(pending);
        auto context = platform::createDrawContext(image, scale);
        if (!context)
            return;
        for (const CRect& area : areas)
            frame.platformDrawRect(*context, area);
        context->flush();
    }

    bool startTimer(uint32_t milliseconds) override
    {
        // Only records the interval; nothing here ever fires. Zero reports failure and leaves the
        // timer stopped.
        timerInterval = milliseconds;
        return milliseconds > 0;
    }
    void stopTimer() override { timerInterval = 0; }
    bool isTimerRunning() const override { return timerInterval > 0; }

    void setMouseCapture(bool) override {}
    void takeFocus() override {}
    int popupMenu(const PopupMenuRequest&) override { return -1; }
    std::unique_ptr<IPlatformTextEdit> createTextEdit(ITextEditOwner&, const TextEditRequest&) override
    {
        return nullptr;
    }

    bool copyPixels(PixelImage& out) const override
    {
        out = image;
        return true;
    }

private:
    static constexpr size_t kMaxPendingAreas = 64;

    // The tiny bias keeps a product that lands just below a whole number, such as 2.9999999999,
    // from flooring one pixel short.
    int pixelsFor(double length) const { return static_cast<int>(std::floor(length * scale + 1e-9)); }

    IPlatformFrameCallback& frame;
    CRect size;
    double scale = 1.0;
    PixelImage image;
    std::vector<CRect> pending;
    uint32_t timerInterval = 0;
};

} // namespace

std::unique_ptr<IPlatformFrame> platform::createMemoryPlatformFrame(IPlatformFrameCallback& frame, const CRect& size,
                                                                    void* /*parent*/)
{
    // Frames narrower or shorter than one unit get no frame; the parent is not used.
    if (size.getWidth() < 1.0 || size.getHeight() < 1.0)
        return nullptr;
    return std::make_unique<MemoryPlatformFrame>(frame, size);
}

} // namespace qgui
