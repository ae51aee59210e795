// The pictures as the plug-in finds and decodes them: every id the editor asks for, at each zoom,
// with its size and its frames, pixel for pixel the committed files, and meter faces whose scale
// marks sit where the needle points.
#include "BitmapDecoder.h"
#include "BitmapLookup.h"
#include "PixelImage.h"
#include "platform/DecodedPixels.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using qgui::PixelImage;

struct Expected {
  int id;
  int width;
  int height;
  int frames;
};

// The editor's table of pictures and the preset panel's, written out independently of the
// drawing program.
const Expected kExpected[] = {
    {12128, 400, 309, 1}, {12129, 106, 234, 3}, {12151, 100, 43, 1},   {12152, 113, 46, 1},
    {12153, 100, 43, 1},  {12171, 114, 4674, 41}, {12173, 114, 2394, 21}, {12177, 114, 6954, 61},
    {12181, 70, 490, 7},  {12200, 400, 276, 1}, {19899, 48, 30, 3},    {19990, 40, 30, 3},
    {19991, 12, 42, 3},   {19992, 12, 42, 3},   {19993, 12, 42, 3},    {19994, 12, 42, 3},
    {19995, 12, 42, 3},   {19996, 12, 42, 3},   {19997, 31, 70, 5},    {19998, 12, 42, 3},
    {19999, 12, 42, 3},
};

PixelImage load(int id, int zoom = 100) {
  PixelImage picture;
  if (zoom == 100) {
    qgui::platform::loadResourceBitmap(id, picture);
  } else {
    qgui::platform::loadZoomedResourceBitmap(id, zoom, picture);
  }
  return picture;
}

bool sameFrame(const PixelImage& picture, int frameHeight, int a, int b) {
  const std::size_t frameWords = std::size_t(picture.width) * frameHeight;
  return std::equal(picture.pixels.begin() + a * frameWords, picture.pixels.begin() + (a + 1) * frameWords,
                    picture.pixels.begin() + b * frameWords);
}

TEST(CommittedBitmaps, ExactlyTheEditorsIdsAreThere) {
  std::vector<int> expected;
  for (const Expected& e : kExpected) expected.push_back(e.id);
  EXPECT_EQ(allBitmapIds(), expected);
}

TEST(CommittedBitmaps, EachHasItsSizeAndWholeFramesAtEveryZoom) {
  for (int zoom : {100, 150, 200}) {
    for (const Expected& e : kExpected) {
      SCOPED_TRACE(::testing::Message() << e.id << " at " << zoom << " %");
      const PixelImage picture = load(e.id, zoom);
      // Zoomed frames are drawn at the zoom, rounded down to whole pixels.
      EXPECT_EQ(picture.width, e.width * zoom / 100);
      EXPECT_EQ(picture.height, e.height / e.frames * zoom / 100 * e.frames);
      for (std::uint32_t pixel : picture.pixels) ASSERT_EQ(pixel >> 24, 0xffu) << "not opaque";
    }
  }
}

TEST(CommittedBitmaps, NeighbouringFramesDiffer) {
  // A strip whose frames repeat would leave a knob or a button looking dead.
  for (const Expected& e : kExpected) {
    if (e.frames == 1) continue;
    SCOPED_TRACE(e.id);
    const PixelImage picture = load(e.id);
    ASSERT_EQ(picture.height, e.height);
    for (int frame = 1; frame < e.frames; ++frame) {
      EXPECT_FALSE(sameFrame(picture, e.height / e.frames, frame - 1, frame)) << "frame " << frame;
    }
  }
}

double brightness(const PixelImage& picture, double x, double y) {
  const std::uint32_t p = picture.at(int(std::floor(x)), int(std::floor(y)));
  return (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3.0;
}

// Brightest pixel on the ray from the needle's pivot at the given angle, between the radii.
double brightestOnRay(const PixelImage& face, double degrees, double from, double to) {
  // The needle turns about (200.5, 155.5) in the window; the face's corner is at (150, 66).
  const double pivotX = 50.5, pivotY = 89.5;
  const double a = degrees * 3.14159265358979323846 / 180;
  double brightest = 0;
  for (double r = from; r <= to; r += 0.25) {
    brightest = std::max(brightest, brightness(face, pivotX + r * std::cos(a), pivotY - r * std::sin(a)));
  }
  return brightest;
}

TEST(CommittedBitmaps, MeterFacesMarkTheNeedleAngles) {
  // Needle angles for 0, 3, 6, 12 and 24 dB of gain reduction. The long marks reach beyond the
  // short ones and the scale line, so only they show between radii 80 and 81.5.
  const double markDegrees[] = {120.0, 102.48, 90.07, 75.07, 63.79};
  for (int id : {12151, 12153}) {
    SCOPED_TRACE(id);
    const PixelImage face = load(id);
    ASSERT_EQ(face.width, 100);
    const double ground = brightestOnRay(face, 60.5, 80, 81.5);  // beyond the scale's end
    for (double degrees : markDegrees) {
      SCOPED_TRACE(degrees);
      EXPECT_GT(brightestOnRay(face, degrees, 80, 81.5), ground + 40);
      EXPECT_LT(brightestOnRay(face, degrees - 2, 80, 81.5), ground + 15);
      EXPECT_LT(brightestOnRay(face, degrees + 2, 80, 81.5), ground + 15);
    }
  }
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  return {bytes.begin(), bytes.end()};
}

// The committed picture drawn for zoom: the BMP file at 100 % (read by our own decoder), the PNG
// file at 150 % and 200 % (read by the platform's).
PixelImage committedPicture(const std::string& stem, int zoom) {
  PixelImage picture;
  const std::string folder = std::string(QG_RESOURCES_DIR) + "/bitmaps/";
  if (zoom == 100) {
    const std::vector<std::uint8_t> file = readFile(folder + stem + ".bmp");
    qgres::DecodedBitmap decoded;
    if (qgres::decodeBmpFile(file.data(), file.size(), decoded)) qgui::platform::toPixelImage(decoded, picture);
  } else {
    const std::vector<std::uint8_t> file = readFile(folder + std::to_string(zoom) + "/" + stem + ".png");
    qgui::platform::decodePng(file.data(), file.size(), picture);
  }
  return picture;
}

// The binaries carry the pictures packed (tools/artwork --pack, run by the artwork_pack target):
// each must decode to exactly the committed picture, or the packed set is stale.
TEST(CommittedBitmaps, EveryPackedPictureDecodesToTheCommittedPixels) {
  std::ifstream script(std::string(QG_RESOURCES_DIR) + "/resources.rc");
  std::ostringstream text;
  text << script.rdbuf();
  const std::string rc = text.str();
  const std::regex entry(R"re((\d+)[ \t]+PNG(\d+)[ \t]+"packed/(\d+)/((\d+)_[a-z_]+)\.png")re");
  std::map<int, int> entriesPerZoom;
  for (std::sregex_iterator it(rc.begin(), rc.end(), entry), end; it != end; ++it) {
    const int id = std::stoi((*it)[1]), zoom = std::stoi((*it)[2]);
    const std::string stem = (*it)[4];
    SCOPED_TRACE(::testing::Message() << stem << " at " << zoom << " %");
    // The id leads the file name and the zoom names the folder, so no picture is filed under a
    // neighbour's id or zoom.
    EXPECT_EQ(std::stoi((*it)[3]), zoom);
    EXPECT_EQ(std::stoi((*it)[5]), id);
    ++entriesPerZoom[zoom];
    const PixelImage committed = committedPicture(stem, zoom);
    ASSERT_FALSE(committed.isEmpty()) << "the committed file does not decode";
    const PixelImage loaded = load(id, zoom);
    ASSERT_EQ(loaded.width, committed.width);
    ASSERT_EQ(loaded.height, committed.height);
    EXPECT_TRUE(loaded.pixels == committed.pixels) << "the packed picture differs: build artwork_pack";
  }
  EXPECT_EQ(entriesPerZoom, (std::map<int, int>{{100, 21}, {150, 21}, {200, 21}}));
}

TEST(CommittedBitmaps, UnknownIdsAndZoomsAreRefused) {
  PixelImage untouched(2, 2, 0x12345678u);
  for (int zoom : {100, 150, 200}) {
    for (int id : {0, -1, 12127, 20000, 0x10000 + 12128}) {
      EXPECT_FALSE(zoom == 100 ? qgui::platform::loadResourceBitmap(id, untouched)
                               : qgui::platform::loadZoomedResourceBitmap(id, zoom, untouched))
          << id << " at " << zoom;
    }
  }
  EXPECT_FALSE(qgui::platform::loadZoomedResourceBitmap(12128, 100, untouched));
  EXPECT_FALSE(qgui::platform::loadZoomedResourceBitmap(12128, 175, untouched));
  EXPECT_EQ(untouched.width, 2);
  EXPECT_EQ(untouched.pixels[0], 0x12345678u);
}

}  // namespace
