// The back-end entry points; each back-end's sources define them (chosen by CMake, one set
// per platform).
#pragma once

#include "IPlatformFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qgui {

struct PixelImage;

namespace platform {

// A window for a frame: a child of parent (an HWND on Windows; ignored by the in-memory
// back-end) covering size. Null when the window cannot be made.
std::unique_ptr<IPlatformFrame> createPlatformFrame(IPlatformFrameCallback& frame, const CRect& size,
                                                    void* parent);

// A drawing context that renders into target, which must outlive it and keep its size. Views draw
// in frame coordinates; scale (1, 1.5 or 2) maps them to target's pixels.
std::unique_ptr<CDrawContext> createDrawContext(PixelImage& target, double scale = 1.0);

// The scale the desktop asks of windows on parent's screen, in percent (96 dpi is 100); 0 when
// the window system does not say.
int screenScalePercent(void* parent);

// The bitmap resource with this id from the module that holds the code; false when missing.
bool loadResourceBitmap(int id, PixelImage& out);
// The same picture drawn for zoom 150 or 200 (percent); false when the module has none.
bool loadZoomedResourceBitmap(int id, int zoom, PixelImage& out);

// A PNG file's pixels, premultiplied as PixelImage holds them, by the platform's own decoder (cairo,
// GDI+); false, with out untouched, when the bytes do not decode.
bool decodePng(const std::uint8_t* data, std::size_t size, PixelImage& out);

} // namespace platform
} // namespace qgui
