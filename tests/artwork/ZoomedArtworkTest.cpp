// The 150 % and 200 % picture sets against the program and against the 100 % pictures: drawn, not
// stretched, yet the same pictures.
#include "BitmapDecoder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::set<std::string> filesIn(const std::string& directory, const std::string& extension) {
  std::set<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // Keeps names that are longer than the extension and end with it, so an empty extension
      // keeps every name; the destructor relies on this to clear the directory.
      if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

class TempDirectory {
 public:
  TempDirectory() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qg_zoomed_art_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDirectory() {
    if (path_.empty()) return;
    for (const std::string& name : filesIn(path_, "")) std::remove((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Pixels as red, green, blue bytes, top row first.
struct Rgb {
  // width and height stay 0 when a load fails, and the tests assert a width above 0.
  int width = 0, height = 0;
  std::vector<double> v;  // 3 per pixel
  // Channel c of pixel (x, y) is at index (y * width + x) * 3 + c; for example, green of (2, 1) in
  // a 4-wide picture is at (4 + 2) * 3 + 1 = 19.
  double at(int x, int y, int c) const { return v[(std::size_t(y) * width + x) * 3 + c]; }
};

Rgb fromPng(const std::string& path) {
  Rgb out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // A failed load still returns a surface in an error state; it is destroyed below while out stays
  // empty.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    out.width = cairo_image_surface_get_width(s);
    out.height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < out.height; ++y) {
      // cairo stores each pixel as a native 32-bit word with red in bits 16 to 23, green in 8 to
      // 15 and blue in 0 to 7, so the shifts read red, green, blue; rows are addressed by stride
      // because it can exceed width * 4.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < out.width; ++x)
        for (int shift : {16, 8, 0}) out.v.push_back((row[x] >> shift) & 0xFF);
    }
  }
  cairo_surface_destroy(s);
  return out;
}

Rgb fromBmp(const std::string& path) {
  const std::string bytes = readFile(path);
  qgres::DecodedBitmap decoded;
  Rgb out;
  if (!qgres::decodeBmpFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), decoded)) return out;
  out.width = decoded.width;
  out.height = decoded.height;
  // The decoder's rgba holds 4 bytes per pixel; only the first three are kept and alpha is
  // skipped.
  for (std::size_t i = 0; i < decoded.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) out.v.push_back(decoded.rgba[i + c]);
  return out;
}

// Area average of the zoomed picture over each 100 % pixel that it covers whole.
Rgb scaleDown(const Rgb& big, double scale, int width, int height) {
  Rgb out;
  // Only whole 100 % pixels are kept: a 67-pixel-wide picture at scale 1.5 gives int(44.67) = 44
  // columns, capped by the original width.
  out.width = std::min(width, int(big.width / scale));
  out.height = std::min(height, int(big.height / scale));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      double sum[3] = {0, 0, 0}, weight = 0;
      // On each axis an output pixel spans [i * scale, (i + 1) * scale) of the big picture; at
      // scale 1.5, pixel 1 spans [1.5, 3.0), so it reads big pixel 1 with weight 0.5 and big pixel
      // 2 with weight 1.
      for (int by = int(y * scale); by < int(std::ceil((y + 1) * scale)); ++by) {
        const double wy = std::min<double>(by + 1, (y + 1) * scale) - std::max<double>(by, y * scale);
        for (int bx = int(x * scale); bx < int(std::ceil((x + 1) * scale)); ++bx) {
          const double w = wy * (std::min<double>(bx + 1, (x + 1) * scale) - std::max<double>(bx, x * scale));
          for (int c = 0; c < 3; ++c) sum[c] += w * big.at(bx, by, c);
          weight += w;
        }
      }
      // Dividing by the summed weight (1.5 * 1.5 = 2.25 at scale 1.5) turns the weighted sums into
      // the area average.
      for (int c = 0; c < 3; ++c) out.v.push_back(sum[c] / weight);
    }
  }
  return out;
}

// The blurry stretch a host or the system would make: bilinear, through cairo.
Rgb stretch(const Rgb& small, double scale, int width, int height) {
  // RGB24 ignores the top byte, so the 0xFF written there has no effect on the colour.
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, small.width, small.height);
  unsigned char* data = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  for (int y = 0; y < small.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < small.width; ++x)
      row[x] = 0xFF000000U | std::uint32_t(small.at(x, y, 0)) << 16 | std::uint32_t(small.at(x, y, 1)) << 8 |
               std::uint32_t(small.at(x, y, 2));
  }
  // Needed after writing straight into the surface memory, so that cairo reads those pixels when
  // it paints.
  cairo_surface_mark_dirty(source);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(target);
  // The scale is set before the source, so the source is drawn scale times larger in the target.
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // PAD repeats the edge pixels beyond the picture, so the bilinear filter does not fade the
  // border toward an empty edge.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Completes the drawing into memory before the pixels are read back.
  cairo_surface_flush(target);
  Rgb out;
  out.width = width;
  out.height = height;
  const unsigned char* pixels = cairo_image_surface_get_data(target);
  const int targetStride = cairo_image_surface_get_stride(target);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * targetStride);
    for (int x = 0; x < width; ++x)
      for (int shift : {16, 8, 0}) out.v.push_back((row[x] >> shift) & 0xFF);
  }
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
  return out;
}

// 3 x 3 box blur, edges clamped: lettering hinted for 12 pixels and for 24 lands its strokes a
// fraction of a pixel apart, which says nothing about whether the two show the same picture.
Rgb blur(const Rgb& p) {
  Rgb out = p;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        // Neighbours past an edge are replaced by the edge pixel, so every sum has nine terms.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            sum += p.at(std::clamp(x + dx, 0, p.width - 1), std::clamp(y + dy, 0, p.height - 1), c);
        out.v[(std::size_t(y) * p.width + x) * 3 + c] = sum / 9;
      }
  return out;
}

double meanDifference(const Rgb& a, const Rgb& b) {
  double sum = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) sum += std::fabs(a.at(x, y, c) - b.at(x, y, c));
  // Both pictures are read at a's size, so b must be at least as large; the caller cuts the
  // original to the scaled-down size first.
  return sum / (3.0 * a.width * a.height);
}

// Mean step between neighbouring pixels: edges and lettering drawn at full resolution keep
// steep steps, stretched ones spread them out.
double edgeEnergy(const Rgb& p) {
  double sum = 0;
  long count = 0;
  // Only pixels that have both a right and a lower neighbour are counted, so a picture one pixel
  // wide or high yields 0.
  for (int y = 0; y + 1 < p.height; ++y)
    for (int x = 0; x + 1 < p.width; ++x, ++count)
      for (int c = 0; c < 3; ++c)
        sum += std::fabs(p.at(x + 1, y, c) - p.at(x, y, c)) + std::fabs(p.at(x, y + 1, c) - p.at(x, y, c));
  return count ? sum / count : 0;
}

std::string bitmapsDir() { return std::string(QG_RESOURCES_DIR) + "/bitmaps"; }

class ZoomedArtwork : public ::testing::TestWithParam<int> {};

TEST_P(ZoomedArtwork, ProgramRedrawsTheCommittedSetByteForByte) {
  const int zoom = GetParam();
  TempDirectory out;
  ASSERT_FALSE(out.path().empty());
  const std::string command = std::string("\"") + QG_ARTWORK_PROGRAM + "\" --zoom " + std::to_string(zoom) +
                              " --out \"" + out.path() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string committedDir = bitmapsDir() + "/" + std::to_string(zoom);
  const std::set<std::string> committed = filesIn(committedDir, ".png");
  EXPECT_EQ(committed.size(), 21u);
  EXPECT_EQ(filesIn(out.path(), ".png"), committed);
  for (const std::string& name : committed) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(readFile(out.path() + "/" + name) == readFile(committedDir + "/" + name))
        << "redraw with the artwork_regenerate target, review and commit";
  }
}

TEST_P(ZoomedArtwork, EachPictureMatchesItsOwnAndIsSharperThanItStretched) {
  const int zoom = GetParam();
  const double scale = zoom / 100.0;
  const std::set<std::string> originals = filesIn(bitmapsDir(), ".bmp");
  ASSERT_EQ(originals.size(), 21u);
  for (const std::string& bmp : originals) {
    const std::string name = bmp.substr(0, bmp.size() - 4);
    SCOPED_TRACE(name);
    const Rgb small = fromBmp(bitmapsDir() + "/" + bmp);
    const Rgb big = fromPng(bitmapsDir() + "/" + std::to_string(zoom) + "/" + name + ".png");
    ASSERT_GT(small.width, 0);
    ASSERT_GT(big.width, 0);
    // The width must be the original width scaled and rounded down; for example, 45 pixels at 150
    // % must give 67.
    EXPECT_EQ(big.width, int(std::floor(small.width * scale)));
    // The tolerance grows with height: 120 rows at 200 % expect 240 rows, give or take 7.
    EXPECT_NEAR(big.height, small.height * scale, small.height * scale / 40 + 1);  // whole frames, each cut to whole pixels

    const Rgb down = scaleDown(big, scale, small.width, small.height);
    // Copies the original, then rebuilds its pixels from the top-left part that scaleDown covered,
    // so both pictures compared have the same size.
    Rgb smallCut = small;  // the part the zoomed picture covers
    smallCut.width = down.width;
    smallCut.v.clear();
    for (int y = 0; y < down.height; ++y)
      for (int x = 0; x < down.width; ++x)
        for (int c = 0; c < 3; ++c) smallCut.v.push_back(small.at(x, y, c));
    smallCut.height = down.height;
    // Both sides are blurred before the comparison, so sub-pixel shifts of lettering do not count
    // as differences.
    const double difference = meanDifference(blur(down), blur(smallCut));
    // Under 4 % of full scale: the tiny "DEFAULT" buttons, nearly all lettering, come closest.
    EXPECT_LT(difference, 10.0) << "mean difference per channel (of 255), scaled down";

    const Rgb stretched = stretch(small, scale, big.width, big.height);
    // Drawn art must keep at least 10 % more edge energy than a bilinear stretch of the original
    // to the same size.
    EXPECT_GT(edgeEnergy(big), 1.1 * edgeEnergy(stretched));
    std::printf("%-22s %d%%: mean difference %.2f, edges %.2f against %.2f stretched\n", name.c_str(), zoom,
                difference, edgeEnergy(big), edgeEnergy(stretched));
  }
}

// Each TEST_P runs twice, once for the 150 % set and once for the 200 % set.
INSTANTIATE_TEST_SUITE_P(Levels, ZoomedArtwork, ::testing::Values(150, 200));

}  // namespace
