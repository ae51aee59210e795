// Bitmaps from the pictures built into the binary (Linux has no resource section).
#include "EmbeddedBitmaps.h"
#include "platform/DecodedPixels.h"
#include "platform/Platform.h"

#include <cairo.h>

#include <cstring>

namespace qgui {

bool platform::loadResourceBitmap(int id, PixelImage& out)
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!qgres::findBitmap(id, &data, &size))
        return false;
    qgres::DecodedBitmap decoded;
    if (!qgres::decodeBmpFile(data, size, decoded))
        return false;
    toPixelImage(decoded, out);
    return true;
}

namespace {

struct PngReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (length > reader->size - reader->at)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool platform::loadZoomedResourceBitmap(int id, int zoom, PixelImage& out)
{
    PngReader reader{nullptr, 0};
    if (zoom == 100 || !qgres::findZoomedPicture(id, zoom, &reader.data, &reader.size))
        return false;
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&readPng, &reader);
    const bool decoded = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (decoded) {
        cairo_surface_flush(surface);
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        PixelImage image(width, height);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            for (int x = 0; x < width; ++x)
                image.at(x, y) = opaque ? (row[x] | 0xff000000u) : row[x];
        }
        out = std::move(image);
    }
    cairo_surface_destroy(surface);
    return decoded;
}

} // namespace qgui
