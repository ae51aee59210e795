// The editor's pictures as the binaries carry them: PNG files whose rows may be interleaved by
// frame. A strip of F frames stacked vertically is stored with row r of every frame together
// (row r of frame 0, row r of frame 1, ...), so that PNG's row filters and deflate's window see
// the previous frame's row, which a knob's next position mostly repeats. An ancillary chunk
// "qgFr" (4 bytes, big-endian F) says so; decoders that do not know it ignore it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qgres {

constexpr char kFrameChunk[] = "qgFr";

// The frame count of a packed PNG: the "qgFr" chunk's value, or 1 when the file has none. False
// for anything that is not a well-formed PNG chunk sequence up to its first IDAT, or for a count
// of 0 or above kMaxBitmapSide; the input is never read beyond size.
bool packedFrameCount(const std::uint8_t* png, std::size_t size, int& frames);

// Undoes the interleaving on decoded pixels (one 32-bit word each, width by height, top row
// first): afterwards frame f's row r is row f * height / frames + r again. False, with pixels
// untouched, when height is no multiple of frames.
bool restoreFrameOrder(std::uint32_t* pixels, int width, int height, int frames);

}  // namespace qgres
