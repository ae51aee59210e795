// The effect's binary has no window: its editor is the UI's binary. These stand in for the
// window and drawing back-end, so that the effect links no desktop library (X11, cairo, fonts)
// and runs on hosts without them.
#include "platform/Platform.h"

#include "CDrawContext.h"

namespace qgui::platform {

std::unique_ptr<IPlatformFrame> createPlatformFrame(IPlatformFrameCallback&, const CRect&, void*)
{
    return nullptr;
}

std::unique_ptr<CDrawContext> createDrawContext(PixelImage&, double)
{
    return nullptr;
}

int screenScalePercent(void*)
{
    return 0;
}

bool loadResourceBitmap(int, PixelImage&)
{
    return false;
}

bool loadZoomedResourceBitmap(int, int, PixelImage&)
{
    return false;
}

} // namespace qgui::platform
