// The frame without a window, for programs and tests that draw pictures without a display.
#pragma once

#include "platform/IPlatformFrame.h"

#include <memory>

namespace qgui::platform {

// Paints into a picture in memory when asked to update; null for an empty size. The parent is
// ignored: the signature is the frame hook's, so that setPlatformFrameHook takes it as it is and
// editors open without a window system.
std::unique_ptr<IPlatformFrame> createMemoryPlatformFrame(IPlatformFrameCallback& frame, const CRect& size,
                                                          void* parent);

} // namespace qgui::platform
