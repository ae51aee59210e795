// Writes the editor's pictures as the binaries carry them (resources/PackedPicture.h): 8-bit RGB
// PNG, rows interleaved by frame, compressed as tightly as zlib allows.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

// pixels: width * height words 0x00RRGGBB, top row first, frames stacked vertically.
std::vector<std::uint8_t> encodePackedPng(const std::vector<std::uint32_t>& pixels, int width, int height,
                                          int frames);

}  // namespace art
