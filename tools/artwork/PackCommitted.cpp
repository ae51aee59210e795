/*
 * Converts the committed pictures into packed PNG files. For each zoom (100, 150 and 200 %) and
 * each catalogue entry, it reads the BMP at 100 % or the PNG in the zoom's own folder, checks it,
 * encodes it with its frame count and writes it under packed/<zoom>/. The first picture that
 * cannot be read, has the wrong shape or cannot be written stops the run with false.
 */
#include "PackCommitted.h"

#include "BitmapDecoder.h"
#include "BmpWriter.h"
#include "Catalogue.h"
#include "PackedPngWriter.h"

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace art {
namespace {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> words;  // 0x00RRGGBB
};

// The whole file is read into memory and decoded, and only the colour of each decoded 4-byte pixel
// is kept.
bool readBmp(const std::string& path, Pixels& out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  qgres::DecodedBitmap decoded;
  if (!qgres::decodeBmpFile(bytes.data(), bytes.size(), decoded)) return false;
  out.width = decoded.width;
  out.height = decoded.height;
  out.words.resize(std::size_t(out.width) * out.height);
  for (std::size_t i = 0; i < out.words.size(); ++i) {
    const std::uint8_t* p = &decoded.rgba[4 * i];
    // Packs the first three decoded bytes into 0x00RRGGBB and drops the fourth.
    out.words[i] = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  }
  return true;
}

bool readOpaquePng(const std::string& path, Pixels& out) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  // Only a PNG that loads as RGB24, one without an alpha channel, counts as opaque; any other
  // format fails.
  const bool read = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  if (read) {
    cairo_surface_flush(surface);
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    out.words.clear();
    for (int y = 0; y < out.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
      // The top byte is masked off so the words match those read from a BMP.
      for (int x = 0; x < out.width; ++x) out.words.push_back(row[x] & 0xffffffu);
    }
  }
  // The surface is released whether or not it was read.
  cairo_surface_destroy(surface);
  return read;
}

}  // namespace

bool packCommittedPictures(const std::string& resourcesDirectory) {
  for (int zoom : {100, 150, 200}) {
    for (const PictureInfo& info : pictureCatalogue()) {
      // At 100 % the path is bitmaps/12181_knob_ratio.bmp, and at 150 % it is
      // bitmaps/150/12181_knob_ratio.png.
      const std::string zoomFolder = zoom == 100 ? "" : std::to_string(zoom) + "/";
      const std::string source =
          resourcesDirectory + "/bitmaps/" + zoomFolder + fileName(info, zoom == 100 ? "bmp" : "png");
      Pixels pixels;
      if (!(zoom == 100 ? readBmp(source, pixels) : readOpaquePng(source, pixels))) {
        std::fprintf(stderr, "qg_artwork: cannot read %s as an opaque picture\n", source.c_str());
        return false;
      }
      // Only the 100 % files must match the catalogue's size; zoomed ones are checked just for the
      // frame split below.
      if (zoom == 100 && (pixels.width != info.width || pixels.height != info.height)) {
        std::fprintf(stderr, "qg_artwork: %s is not %dx%d\n", source.c_str(), info.width, info.height);
        return false;
      }
      // A height that the frame count does not divide cannot be split into equal frames: 490 over
      // 7 frames passes, but 491 would not.
      if (pixels.height % info.frames != 0) {
        std::fprintf(stderr, "qg_artwork: %s is no strip of %d frames\n", source.c_str(), info.frames);
        return false;
      }
      const std::string target =
          resourcesDirectory + "/packed/" + std::to_string(zoom) + "/" + fileName(info, "png");
      const std::vector<std::uint8_t> png = encodePackedPng(pixels.words, pixels.width, pixels.height, info.frames);
      if (!writeFile(target, png)) {
        std::fprintf(stderr, "qg_artwork: cannot write %s\n", target.c_str());
        return false;
      }
      std::printf("%s: %zu bytes\n", target.c_str(), png.size());
    }
  }
  return true;
}

}  // namespace art
