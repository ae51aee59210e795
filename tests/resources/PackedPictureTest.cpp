// The packed pictures' frame count and row order: read from the chunk list without trusting it,
// and restored so that frame f's rows come back where the strip has them.
#include "PackedPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void putChunk(std::vector<std::uint8_t>& png, const std::string& type, const std::vector<std::uint8_t>& data,
              std::uint32_t declaredLength) {
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(std::uint8_t(declaredLength >> shift));
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  png.insert(png.end(), 4, 0);  // CRC: the decoder checks it, the frame count needs not
}

void putChunk(std::vector<std::uint8_t>& png, const std::string& type, const std::vector<std::uint8_t>& data) {
  putChunk(png, type, data, std::uint32_t(data.size()));
}

// Signature, IHDR, then the given frame chunk (if any), IDAT and IEND.
std::vector<std::uint8_t> pngWithFrameChunk(const std::vector<std::uint8_t>* frameChunk) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  putChunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 6, 8, 2, 0, 0, 0});
  if (frameChunk != nullptr) putChunk(png, "qgFr", *frameChunk);
  putChunk(png, "IDAT", {1, 2, 3});
  putChunk(png, "IEND", {});
  return png;
}

TEST(PackedPicture, FrameCountComesFromItsChunkOrIsOne) {
  int frames = 0;
  const std::vector<std::uint8_t> plain = pngWithFrameChunk(nullptr);
  ASSERT_TRUE(qgres::packedFrameCount(plain.data(), plain.size(), frames));
  EXPECT_EQ(frames, 1);
  const std::vector<std::uint8_t> three = {0, 0, 0, 3};
  const std::vector<std::uint8_t> strip = pngWithFrameChunk(&three);
  ASSERT_TRUE(qgres::packedFrameCount(strip.data(), strip.size(), frames));
  EXPECT_EQ(frames, 3);
}

TEST(PackedPicture, MalformedChunkListsAreRefused) {
  const std::vector<std::uint8_t> zero = {0, 0, 0, 0}, huge = {0, 0x01, 0, 0}, negative = {0xff, 0xff, 0xff, 0xff},
                                  wrongLength = {0, 0, 3};
  std::vector<std::vector<std::uint8_t>> refused = {
      pngWithFrameChunk(&zero), pngWithFrameChunk(&huge), pngWithFrameChunk(&negative),
      pngWithFrameChunk(&wrongLength)};
  std::vector<std::uint8_t> notPng = pngWithFrameChunk(nullptr);
  notPng[1] = 'J';
  refused.push_back(notPng);
  std::vector<std::uint8_t> lengthBeyondEnd = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  putChunk(lengthBeyondEnd, "IHDR", {0, 0, 0, 1}, 0xfffffff0u);
  refused.push_back(lengthBeyondEnd);
  // Every cut of a good file before its IDAT chunk is whole.
  const std::vector<std::uint8_t> three = {0, 0, 0, 3};
  const std::vector<std::uint8_t> good = pngWithFrameChunk(&three);
  for (std::size_t size = 0; size < good.size() - 12; ++size)
    refused.emplace_back(good.begin(), good.begin() + size);

  for (const std::vector<std::uint8_t>& png : refused) {
    int frames = 42;
    EXPECT_FALSE(qgres::packedFrameCount(png.data(), png.size(), frames)) << png.size() << " bytes";
    EXPECT_EQ(frames, 42);
  }
  int frames = 42;
  EXPECT_FALSE(qgres::packedFrameCount(nullptr, 100, frames));
}

TEST(PackedPicture, RowsComeBackInFrameOrder) {
  // Three frames of two rows, two pixels wide, stored as row 0 of frames 0, 1, 2, then row 1 of each.
  std::vector<std::uint32_t> pixels = {0x00, 0x01, 0x10, 0x11, 0x20, 0x21, 0x02, 0x03, 0x12, 0x13, 0x22, 0x23};
  ASSERT_TRUE(qgres::restoreFrameOrder(pixels.data(), 2, 6, 3));
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23}));

  const std::vector<std::uint32_t> before = pixels;
  EXPECT_TRUE(qgres::restoreFrameOrder(pixels.data(), 2, 6, 1));
  EXPECT_FALSE(qgres::restoreFrameOrder(pixels.data(), 2, 6, 4));  // no whole frames
  EXPECT_FALSE(qgres::restoreFrameOrder(pixels.data(), 2, 6, 0));
  EXPECT_FALSE(qgres::restoreFrameOrder(pixels.data(), 0, 6, 3));
  EXPECT_EQ(pixels, before);
}

}  // namespace
