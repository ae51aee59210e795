// Bitmaps from the pictures built into the binary (Linux has no resource section): packed PNG
// files, decoded by cairo.
#include "BitmapDecoder.h"
#include "EmbeddedBitmaps.h"
#include "PackedPicture.h"
#include "platform/Platform.h"

#include "PixelImage.h"

#include <cairo.h>

#include <cstring>
#include <memory>
#include <utility>

namespace qgui {

namespace {

// Cursor over an in-memory PNG that cairo's stream callback consumes; at counts the bytes handed
// out so far and never passes size.
struct PngReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    // Compared against the bytes left rather than at + length > size, so the sum cannot overflow.
    // A short read fails the whole decode: with size 10, at 8 and length 4, 4 > 2 gives a read
    // error.
    if (length > reader->size - reader->at)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// Runs the lookup, frame count, PNG decode and frame reordering in turn, stopping at the first
// failure. Decoding goes into a local image that is moved out only at the end, so out is left
// untouched whenever false is returned.
bool decodePackedPicture(int id, int zoom, PixelImage& out)
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    int frames = 1;
    PixelImage image;
    if (!qgres::findPicture(id, zoom, &data, &size) || !qgres::packedFrameCount(data, size, frames)
        || !platform::decodePng(data, size, image)
        || !qgres::restoreFrameOrder(image.pixels.data(), image.width, image.height, frames))
        return false;
    out = std::move(image);
    return true;
}

} // namespace

bool platform::decodePng(const std::uint8_t* data, std::size_t size, PixelImage& out)
{
    // The reader lives on this stack frame and is used only inside
    // cairo_image_surface_create_from_png_stream, so it outlives every readPng call.
    PngReader reader{data, size};
    // Owned by a guard: the copy below may throw (out of memory) and must not leak the surface.
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owned(
        cairo_image_surface_create_from_png_stream(&readPng, &reader), &cairo_surface_destroy);
    cairo_surface_t* surface = owned.get();
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // A failed stream still leaves a surface, so the status check comes first. Zero sides and
    // sides above kMaxBitmapSide are rejected as undecoded.
    const bool decoded = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && width > 0 && height > 0
                         && width <= qgres::kMaxBitmapSide && height <= qgres::kMaxBitmapSide;
    if (decoded) {
        // Flushed so that cairo's pending work reaches the memory read directly below.
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // In RGB24 the top byte of each pixel is unused, so it is forced to full alpha: 0x00336699
        // becomes 0xff336699. Other formats are copied as they are.
        const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
        const unsigned char* pixels = cairo_image_surface_get_data(surface);
        PixelImage image(width, height);
        for (int y = 0; y < height; ++y) {
            // Rows start at y * stride, which may exceed width * 4 bytes.
            const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < width; ++x)
                image.at(x, y) = opaque ? (row[x] | 0xff000000u) : row[x];
        }
        out = std::move(image);
    }
    return decoded;
}

bool platform::loadResourceBitmap(int id, PixelImage& out)
{
    return decodePackedPicture(id, 100, out);
}

bool platform::loadZoomedResourceBitmap(int id, int zoom, PixelImage& out)
{
    // Only 150 and 200 are accepted; any other zoom returns false without a lookup.
    return (zoom == 150 || zoom == 200) && decodePackedPicture(id, zoom, out);
}

} // namespace qgui
