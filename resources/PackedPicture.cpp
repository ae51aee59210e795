/*
 * Reads the frame count that a packed PNG declares and puts decoded rows back into stacked frames.
 * packedFrameCount walks the chunks from the signature to the first IDAT and keeps the last "qgFr"
 * value seen before it. restoreFrameOrder then works on the decoder's pixels, copying from a
 * snapshot so that no read sees a row already overwritten. The two share nothing but the frame
 * count passed between them.
 */
#include "PackedPicture.h"

#include "BitmapDecoder.h"

#include <cstring>
#include <vector>

namespace qgres {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

bool packedFrameCount(const std::uint8_t* png, std::size_t size, int& frames) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png == nullptr || size < 8 || std::memcmp(png, signature, 8) != 0) return false;
  std::size_t at = 8;
  int found = 1;
  // at only ever advances by chunks already checked to fit, so size - at cannot underflow here.
  while (size - at >= 12) {  // length, type, CRC
    const std::uint32_t length = bigEndian32(png + at);
    const std::uint8_t* type = png + at + 4;
    // Written as a subtraction so that a huge length cannot overflow length + 12.
    if (length > size - at - 12) return false;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      frames = found;
      return true;
    }
    if (std::memcmp(type, kFrameChunk, 4) == 0) {
      if (length != 4) return false;
      const std::uint32_t count = bigEndian32(type + 4);
      // The count must be nonzero and at most kMaxBitmapSide, so the int conversion below cannot
      // overflow.
      if (count == 0 || count > std::uint32_t(kMaxBitmapSide)) return false;
      found = int(count);
    }
    at += 12 + std::size_t(length);
  }
  return false;  // no pixel data
}

bool restoreFrameOrder(std::uint32_t* pixels, int width, int height, int frames) {
  if (pixels == nullptr || width <= 0 || height <= 0 || frames <= 0 || height % frames != 0) return false;
  if (frames == 1) return true;
  const std::size_t rowWords = std::size_t(width);
  // The whole image is copied first, because destination rows overlap source rows that have not
  // been read yet.
  const std::vector<std::uint32_t> stored(pixels, pixels + rowWords * std::size_t(height));
  const int frameHeight = height / frames;
  for (int row = 0; row < frameHeight; ++row) {
    for (int frame = 0; frame < frames; ++frame) {
      // Stored row (row * frames + frame) goes to frame * frameHeight + row; with 3 frames of 2
      // rows, stored row 4 (row 1 of frame 1) lands at row 3.
      const std::uint32_t* from = stored.data() + (std::size_t(row) * frames + frame) * rowWords;
      std::memcpy(pixels + (std::size_t(frame) * frameHeight + row) * rowWords, from, rowWords * 4);
    }
  }
  return true;
}

}  // namespace qgres
