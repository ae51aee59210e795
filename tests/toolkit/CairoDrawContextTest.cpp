// The cairo back-end, probed in the pixels it renders.
#include "CBitmap.h"
#include "CDrawContext.h"
#include "PixelImage.h"
#include "platform/Platform.h"

#include "support/LineSmoothing.h"

#include <gtest/gtest.h>

using namespace qgui;

namespace {

constexpr CColor kRed{255, 0, 0, 255};
constexpr CColor kBlue{0, 0, 255, 255};
constexpr CColor kClear{0, 0, 0, 0};

// Each test gets a fresh 40 by 40 image whose pixels all start as the opaque black that the tests
// compare untouched pixels against.
class CairoTest : public ::testing::Test {
protected:
    PixelImage image{40, 40, 0xff000000u};
    std::unique_ptr<CDrawContext> context = platform::createDrawContext(image);

    // The context is flushed before each probe, so drawing still pending in the back end reaches
    // the image and the read does not see stale pixels.
    CColor at(int x, int y)
    {
        context->flush();
        return image.colorAt(x, y);
    }
};

TEST_F(CairoTest, BitmapIsCopiedFromItsSourceOffsetIntoTheDestinationOnly)
{
    // The top four rows of the 4 by 8 strip are red and the bottom four are blue, so a source
    // offset of (0, 4) begins at the blue half.
    PixelImage strip(4, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            strip.at(x, y) = PixelImage::packOpaque(y < 4 ? kRed : kBlue);
    auto* bitmap = new CBitmap(strip);
    // Only the 4 by 4 destination from (10,10) to (13,13) is painted blue; the pixels just right
    // of it and just above it stay black.
    bitmap->draw(*context, CRect(10, 10, 14, 14), CPoint(0, 4));
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(13, 13), kBlue);
    EXPECT_EQ(at(14, 10), (CColor{0, 0, 0, 255}));
    EXPECT_EQ(at(10, 9), (CColor{0, 0, 0, 255}));

    // The destination is 10 by 10 but only 4 by 4 of the bitmap lies past the offset, so painting
    // stops at (23,23).
    bitmap->draw(*context, CRect(20, 20, 30, 30), CPoint(0, 4));
    EXPECT_EQ(at(23, 23), kBlue);
    EXPECT_EQ(at(24, 24), (CColor{0, 0, 0, 255})) << "beyond the bitmap nothing is drawn";

    // With alpha 0.5, full red over black blends to about 255 × 0.5 ≈ 128 in the red channel.
    bitmap->draw(*context, CRect(0, 0, 4, 4), CPoint(0, 0), 0.5f);
    const CColor half = at(1, 1);
    EXPECT_NEAR(half.red, 128, 1);
    bitmap->forget();
}

TEST_F(CairoTest, AntiAliasedLinesBlendTheirEdgesAndAliasedLinesDoNot)
{
    context->setFrameColor(CColor{200, 200, 200, 255});
    context->setLineWidth(2.0);
    context->setDrawMode(kAntiAliasing);
    // A 2-wide line centred on x = 10.5 spans 9.5 to 11.5. Pixel 10 is fully covered (200), and
    // pixels 9 and 11 are half covered (about 100) when the back end blends edges.
    context->drawLine(CPoint(10.5, 0), CPoint(10.5, 20));
    EXPECT_EQ(at(10, 5).red, 200);
    if (qgtest::backEndBlendsLineEdges()) {
        EXPECT_NEAR(at(9, 5).red, 100, 2);
        EXPECT_NEAR(at(11, 5).red, 100, 2);
    }
    // The line ends at y = 20 with no cap, so row 21 stays black.
    EXPECT_EQ(at(10, 21).red, 0) << "butt end";

    context->setDrawMode(kAliasing);
    context->drawLine(CPoint(30.5, 0), CPoint(30.5, 20));
    // An aliased line leaves each probed pixel either untouched or at full line colour, never a
    // blend.
    for (int x = 28; x <= 32; ++x) {
        const int r = at(x, 5).red;
        EXPECT_TRUE(r == 0 || r == 200) << x << ": " << r;
    }
}

TEST_F(CairoTest, RectanglesAreFilledExactlyAndFramedJustInside)
{
    context->setFillColor(kRed);
    // The fill covers pixels 2 to 7 inclusive; the right edge at 8 is excluded.
    context->drawRect(CRect(2, 2, 8, 8), kDrawFilled);
    EXPECT_EQ(at(2, 2), kRed);
    EXPECT_EQ(at(7, 7), kRed);
    EXPECT_EQ(at(8, 7), (CColor{0, 0, 0, 255}));

    context->setFrameColor(kBlue);
    context->setLineWidth(1.0);
    // A 1-wide frame sits just inside the rectangle: columns 20 and 29 are lit, while 21 inside
    // and 19 outside stay black.
    context->drawRect(CRect(20, 20, 30, 30), kDrawStroked);
    EXPECT_EQ(at(20, 25), kBlue);
    EXPECT_EQ(at(29, 25), kBlue);
    EXPECT_EQ(at(21, 25), (CColor{0, 0, 0, 255}));
    EXPECT_EQ(at(19, 25), (CColor{0, 0, 0, 255}));
}

TEST_F(CairoTest, NothingIsDrawnOutsideTheClipRectangle)
{
    context->setClipRect(CRect(0, 0, 5, 5));
    context->setFillColor(kRed);
    context->drawRect(CRect(0, 0, 40, 40), kDrawFilled);
    EXPECT_EQ(at(4, 4), kRed);
    EXPECT_EQ(at(5, 4), (CColor{0, 0, 0, 255}));
    context->resetClipRect();
    // Once the clip is reset, the same fill reaches the far corner at (39,39).
    context->drawRect(CRect(0, 0, 40, 40), kDrawFilled);
    EXPECT_EQ(at(39, 39), kRed);
}

TEST(CairoTextTest, ArialResolvesToAMetricCompatibleFontAndTextStaysInItsBox)
{
    PixelImage image(200, 40, 0xff000000u);
    auto context = platform::createDrawContext(image);
    context->setFont(CFontDesc{"Arial", 12.0});
    // If Arial and Liberation Sans measure the same, Arial has resolved to a metric-compatible
    // font; the width bounds only check that the measurement is plausible for 12 point text.
    const double arialWidth = context->getStringWidth("v.1.2.0 Quorvel");
    context->setFont(CFontDesc{"Liberation Sans", 12.0});
    EXPECT_DOUBLE_EQ(context->getStringWidth("v.1.2.0 Quorvel"), arialWidth);
    EXPECT_GT(arialWidth, 60.0);
    EXPECT_LT(arialWidth, 110.0);

    context->setFont(CFontDesc{"Arial", 12.0});
    context->setFontColor(CColor{200, 200, 200, 255});
    context->drawString("v.1.2.0", CRect(10, 10, 110, 20), kLeftText, true);
    context->flush();
    int lit = 0;
    int brightest = 0;
    // Every lit pixel must lie in the string's box. At least 21 lit pixels, and a brightest one
    // near the font colour, show the text was actually drawn.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const int r = image.colorAt(x, y).red;
            if (r == 0)
                continue;
            EXPECT_TRUE(x >= 10 && x < 110 && y >= 10 && y < 20) << x << "," << y;
            ++lit;
            brightest = std::max(brightest, r);
        }
    EXPECT_GT(lit, 20);
    EXPECT_GE(brightest, 190);
}

// Names a Windows host stored in its code page: drawn as their Windows-1252 characters, measured
// the same, and the context draws on afterwards (cairo stops for good at text that is not UTF-8).
// Linux only: on Windows the GDI+ context is built in place of cairo's.
#ifndef _WIN32
TEST(CairoTextTest, TextThatIsNotUtf8IsDrawnAsWindows1252AndDrawingGoesOn)
{
    struct Case {
        const char* bytes;
        const char* utf8;
    };
    // Each case pairs bytes that are not valid UTF-8 with the UTF-8 text whose drawing they must
    // match.
    const Case cases[] = {
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"\x93Vox\x94 \x80", "\xe2\x80\x9cVox\xe2\x80\x9d \xe2\x82\xac"},
        {"Gr\xc3\xb6\xc3", "Gr\xc3\xb6\xc3\x83"},
        {"a\xa9z", "a\xc2\xa9z"},
    };
    const auto draw = [](const char* text, double& width) {
        PixelImage image(120, 30, 0xff000000u);
        auto context = platform::createDrawContext(image);
        context->setFont(CFontDesc{"Arial", 12.0});
        context->setFontColor(CColor{200, 200, 200, 255});
        width = context->getStringWidth(text);
        context->drawString(text, CRect(5, 5, 115, 25), kLeftText, true);
        // The small red square is drawn after the text, so red at (1,1) shows the context kept
        // drawing past that text.
        context->setFillColor(kRed);
        context->drawRect(CRect(0, 0, 2, 2), kDrawFilled);
        context->flush();
        return image;
    };
    for (const Case& c : cases) {
        double width = 0.0, utf8Width = 0.0;
        const PixelImage drawn = draw(c.bytes, width);
        const PixelImage expected = draw(c.utf8, utf8Width);
        EXPECT_GT(width, 10.0) << c.utf8;
        EXPECT_DOUBLE_EQ(width, utf8Width) << c.utf8;
        // The two images must match pixel for pixel.
        EXPECT_TRUE(drawn.pixels == expected.pixels) << c.utf8;
        EXPECT_EQ(drawn.colorAt(1, 1), kRed) << "drawing goes on after " << c.utf8;
    }
}
#endif

} // namespace
