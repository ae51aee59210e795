/*
 * Turns 0x00RRGGBB pixels into PNG bytes. encodePackedPng reorders the rows so that row r of every
 * frame sits together, and drops the top byte of each word. It then filters the scanlines with
 * filterRows, which is built on filterRow and paeth, compresses each filtered form with deflate
 * and keeps the shortest. Finally it wraps the result in chunks through putChunk and
 * putBigEndian32. Nothing is kept between calls, and sizes that do not fit throw
 * std::invalid_argument while zlib failures throw std::runtime_error.
 */
#include "PackedPngWriter.h"

#include "PackedPicture.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace art {
namespace {

constexpr int kBytesPerPixel = 3;

// Most significant byte first, as PNG stores integers: 320 becomes 00 00 01 40.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// The length field counts only the data, but the CRC covers the type and the data, which is why
// start is taken after the length is written.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  putBigEndian32(out, std::uint32_t(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Ties go to left, then up, as PNG requires, so the decoder predicts the same byte. For example,
// left 10, up 20 and upLeft 15 give estimate 15 and distances 5, 5 and 0, so upLeft wins.
std::uint8_t paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up), toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return std::uint8_t(left);
  return std::uint8_t(toUp <= toUpLeft ? up : upLeft);
}

// Row filtered with PNG filter type 0..4 (none, sub, up, average, paeth).
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
               std::uint8_t* out) {
  // Bytes before the first pixel count as 0 for left and upLeft. The subtraction wraps modulo 256,
  // which the decoder undoes by adding.
  for (std::size_t i = 0; i < length; ++i) {
    const int left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
    const int up = previous[i];
    const int upLeft = i >= kBytesPerPixel ? previous[i - kBytesPerPixel] : 0;
    int predicted = 0;
    switch (type) {
      case 1: predicted = left; break;
      case 2: predicted = up; break;
      // Integer halving of two non-negative values gives the floor that PNG's average filter uses.
      case 3: predicted = (left + up) / 2; break;
      case 4: predicted = paeth(left, up, upLeft); break;
      default: break;
    }
    out[i] = std::uint8_t(row[i] - predicted);
  }
}

// The scanlines, each led by its filter type: a fixed type for every row, or (type -1) per row
// the type whose output has the smallest sum of magnitudes, the usual heuristic.
std::vector<std::uint8_t> filterRows(const std::vector<std::uint8_t>& rgb, int width, int height, int fixedType) {
  const std::size_t length = std::size_t(width) * kBytesPerPixel;
  std::vector<std::uint8_t> out;
  out.reserve((length + 1) * height);
  const std::vector<std::uint8_t> zeros(length, 0);
  std::vector<std::uint8_t> candidate(length), best(length);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgb.data() + y * length;
    // The first stored row is filtered against zeros. Later rows are filtered against the stored
    // row above, which after interleaving is the same row of the previous frame.
    const std::uint8_t* previous = y > 0 ? row - length : zeros.data();
    int bestType = fixedType < 0 ? 0 : fixedType;
    if (fixedType < 0) {
      long bestCost = -1;
      for (int type = 0; type <= 4; ++type) {
        filterRow(type, row, previous, length, candidate.data());
        long cost = 0;
        // Each byte is read as a signed difference, so 255 costs 1 just as 1 does. The strict
        // less-than keeps the lowest type on a tie, and swapping avoids a copy because filterRow
        // rewrites all of candidate on its next call.
        for (std::uint8_t byte : candidate) cost += byte < 128 ? byte : 256 - byte;
        if (bestCost < 0 || cost < bestCost) {
          bestCost = cost;
          bestType = type;
          best.swap(candidate);
        }
      }
    } else {
      filterRow(bestType, row, previous, length, best.data());
    }
    out.push_back(std::uint8_t(bestType));
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& data, int strategy) {
  z_stream stream{};
  // This uses the largest window (15) and memory level (9) with best compression. A single
  // Z_FINISH call suffices because out is sized by deflateBound.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, strategy) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::vector<std::uint8_t> out(deflateBound(&stream, uLong(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = uInt(data.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  const int status = ::deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // The stream is freed before the status is checked, so a failed call is cleaned up too.
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePackedPng(const std::vector<std::uint32_t>& pixels, int width, int height,
                                          int frames) {
  // pixels must hold exactly width * height words, and the frames must split the height evenly.
  if (width <= 0 || height <= 0 || frames <= 0 || height % frames != 0 ||
      pixels.size() != std::size_t(width) * height)
    throw std::invalid_argument("picture size does not fit its frames");
  // Row r of every frame together: stored row r * frames + f is row f * frameHeight + r.
  const int frameHeight = height / frames;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(pixels.size() * kBytesPerPixel);
  for (int row = 0; row < frameHeight; ++row) {
    for (int frame = 0; frame < frames; ++frame) {
      // With 2 frames and frameHeight 16, stored row 3 is row 1 of frame 1, read from source row
      // 17.
      const std::uint32_t* source = pixels.data() + std::size_t(frame * frameHeight + row) * width;
      for (int x = 0; x < width; ++x) {
        rgb.push_back(std::uint8_t(source[x] >> 16));
        rgb.push_back(std::uint8_t(source[x] >> 8));
        rgb.push_back(std::uint8_t(source[x]));
      }
    }
  }
  // The smallest of a few filter choices and deflate strategies: the pictures differ in which wins.
  std::vector<std::uint8_t> smallest;
  // Four filter settings (per-row choice, sub, up and paeth) times two strategies give eight
  // encodings. When two are the same size, the earlier one is kept.
  for (int filter : {-1, 1, 2, 4}) {
    const std::vector<std::uint8_t> filtered = filterRows(rgb, width, height, filter);
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
      std::vector<std::uint8_t> compressed = deflate(filtered, strategy);
      if (smallest.empty() || compressed.size() < smallest.size()) smallest.swap(compressed);
    }
  }

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian32(header, std::uint32_t(width));
  putBigEndian32(header, std::uint32_t(height));
  // IHDR holds 13 bytes, and its height is the total of all stacked frames.
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  putChunk(png, "IHDR", header);
  // The frame-count chunk is written only for more than one frame, and it goes between IHDR and
  // IDAT.
  if (frames > 1) {
    std::vector<std::uint8_t> count;
    putBigEndian32(count, std::uint32_t(frames));
    putChunk(png, qgres::kFrameChunk, count);
  }
  putChunk(png, "IDAT", smallest);
  putChunk(png, "IEND", {});
  return png;
}

}  // namespace art
