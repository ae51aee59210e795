// The editor at 150 % and 200 % on the window-free frame: the size hosts are told, the pictures
// drawn for the zoom one to one, repaints, and a zoom change asked of a host that resizes and of
// one that refuses.
#include "support/EditorHost.h"

#include "CAnimKnob3.h"
#include "CBitmap.h"
#include "PixelImage.h"
#include "ZoomedPictures.h"
#include "platform/Platform.h"
#include "platform/PlatformHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qgui;
using namespace editortest;

namespace {

PixelImage windowPixels(EditorHost& host)
{
    PixelImage image;
    host.frame()->getPlatformFrame()->copyPixels(image);
    return image;
}

// Every pixel of the picture's frame equals the window's pixels at (left, top), in window pixels.
bool showsPictureAt(const PixelImage& window, const PixelImage& picture, int left, int top, int frameHeight, int frame)
{
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (window.at(left + x, top + y) != picture.at(x, frame * frameHeight + y))
                return false;
    return true;
}

class EditorZoomTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { Editor::setDefaultZoom(0); }
};

TEST_P(EditorZoomTest, OpensAtTheZoomWithItsPicturesOneToOne)
{
    const int zoom = GetParam();
    const double scale = zoom / 100.0;
    Editor::setDefaultZoom(zoom);
    EditorHost host;
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    const int width = static_cast<int>(std::floor(400 * scale)), height = static_cast<int>(std::floor(309 * scale));
    EXPECT_EQ(rect->right - rect->left, width) << "before the window opens";
    EXPECT_EQ(rect->bottom - rect->top, height);
    ASSERT_TRUE(host.open());
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, width);
    EXPECT_EQ(rect->bottom, height);
    EXPECT_EQ(host.frame()->getZoom(), zoom);
    EXPECT_EQ(host.frame()->getViewSize(), CRect(0, 0, 400, 309)) << "views keep their coordinates";

    host.setParameter(kCompression, 0.75f);  // frame 30 of 41
    host.idle();
    const PixelImage window = windowPixels(host);
    ASSERT_EQ(window.width, width);
    ASSERT_EQ(window.height, height);

    // The background's corner and a knob's frame are the pictures drawn for the zoom, not stretched.
    PixelImage background, knob;
    if (zoom == 100) {
        ASSERT_TRUE(platform::loadResourceBitmap(12128, background));
        ASSERT_TRUE(platform::loadResourceBitmap(12171, knob));
    } else {
        ASSERT_TRUE(platform::loadZoomedResourceBitmap(12128, zoom, background));
        ASSERT_TRUE(platform::loadZoomedResourceBitmap(12171, zoom, knob));
    }
    PixelImage corner(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            corner.at(x, y) = background.at(x, y);
    EXPECT_TRUE(showsPictureAt(window, corner, 0, 0, 40, 0)) << "the screw in the top-left corner";
    const int knobSide = knob.height / 41;
    EXPECT_EQ(knobSide, static_cast<int>(114 * scale));
    EXPECT_TRUE(showsPictureAt(window, knob, static_cast<int>(std::floor(143 * scale)),
                               static_cast<int>(std::floor(143 * scale)), knobSide, 30))
        << "the Compression knob at 7.5";
}

TEST_P(EditorZoomTest, PartialRepaintsShowWhatAWholeRepaintShows)
{
    Editor::setDefaultZoom(GetParam());
    EditorHost host;
    ASSERT_TRUE(host.open());
    host.idle();
    host.processLoud(4410);
    host.frame()->platformOnTimer();
    host.frame()->platformOnTimer();
    host.setParameter(kTime, 0.8f);
    host.setParameter(kProcess, 0.0f);
    host.idle();
    host.click(293, 290);  // the stepper: next program, then its hover picture
    host.move(294, 290);
    host.idle();
    const PixelImage partly = windowPixels(host);
    host.frame()->setDirty();
    host.idle();
    const PixelImage whole = windowPixels(host);
    ASSERT_EQ(partly.width, whole.width);
    long differing = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i)
        differing += partly.pixels[i] != whole.pixels[i];
    EXPECT_EQ(differing, 0) << "pixels unlike a whole repaint";
}

TEST_P(EditorZoomTest, ControlsTakeTheSameValuesAsAt100)
{
    // Input arrives in frame coordinates whatever the zoom: the same gestures give the same values.
    Editor::setDefaultZoom(GetParam());
    EditorHost host;
    ASSERT_TRUE(host.open());
    host.setParameter(kProcess, 0.0f);
    host.click(315, 80);
    EXPECT_EQ(host.getParameter(kProcess), 0.5f) << "the switch's middle third";
    host.setParameter(kOutput, 0.0f);
    const CRect r = host.control(kOutput)->getViewSize();
    const double x = (r.left + r.right) / 2.0, y = (r.top + r.bottom) / 2.0;
    host.press(x, y);
    for (int step = 1; step <= 25; ++step)
        host.move(x, y - step, kLButton);
    host.release(x, y - 25);
    EXPECT_EQ(host.getParameter(kOutput), 0.1f) << "25 px for 6 steps of 60";
}

// The pictures drawn for a zoom are decoded once per process: bitmaps of one resource draw from
// one copy, a second editor and a reopened one decode nothing, and once no editor holds the zoom
// and no bitmap draws them, they are released (the next editor decodes them again).
TEST(ZoomedPicturesOncePerProcess, BitmapsOfOneResourceShareOnePicture)
{
    for (int zoom : {150, 200}) {
        auto* a = new CBitmap(12128);
        auto* b = new CBitmap(12128);
        ASSERT_NE(a->getZoomedPixels(zoom), nullptr);
        EXPECT_EQ(a->getZoomedPixels(zoom), b->getZoomedPixels(zoom)) << zoom;
        a->forget();
        b->forget();
    }
}

TEST(ZoomedPicturesOncePerProcess, EditorsShareTheirZoomsPicturesUntilTheLastIsGone)
{
    Editor::setDefaultZoom(200);
    const int before = ZoomedPictures::decodeCount();
    int decoded = 0;
    {
        EditorHost first;
        ASSERT_TRUE(first.open());
        first.idle();
        decoded = ZoomedPictures::decodeCount() - before;
        EXPECT_GE(decoded, 10) << "the background, knobs, meter, switch and panel";

        EditorHost second;
        ASSERT_TRUE(second.open());
        second.idle();
        EXPECT_EQ(ZoomedPictures::decodeCount(), before + decoded) << "a second editor";
        EXPECT_TRUE(windowPixels(first).pixels == windowPixels(second).pixels);

        second.close();
        first.close();
        ASSERT_TRUE(first.open());
        first.idle();
        EXPECT_EQ(ZoomedPictures::decodeCount(), before + decoded) << "a reopened editor";

        // Another zoom lets this one's go once no editor holds it.
        first.close();
        Editor::setDefaultZoom(150);
        ASSERT_TRUE(first.open());
        first.idle();
        EXPECT_GT(ZoomedPictures::decodeCount(), before + decoded) << "150 % has pictures of its own";
    }
    Editor::setDefaultZoom(200);
    const int afterAllGone = ZoomedPictures::decodeCount();
    EditorHost third;
    ASSERT_TRUE(third.open());
    third.idle();
    EXPECT_EQ(ZoomedPictures::decodeCount(), afterAllGone + decoded) << "released with the last editor";
    Editor::setDefaultZoom(0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EditorZoomTest, ::testing::Values(100, 150, 200));

TEST(EditorZoomChange, ResizesTheWindowAndAsksTheHostWhichMayRefuse)
{
    Editor::setDefaultZoom(0);  // the user's choice decides
    for (VstIntPtr answer : {VstIntPtr(1), VstIntPtr(0)}) {
        SCOPED_TRACE(answer ? "a host that resizes" : "a host that refuses");
        setSizeWindowAnswer(answer);
        EditorHost host;
        ASSERT_TRUE(host.open());
        host.idle();
        hostRecord().take();
        ASSERT_TRUE(host.editor().setZoom(200));
        const std::vector<HostCall> expected = {{audioMasterSizeWindow, 800, 618.0f}};
        EXPECT_EQ(hostRecord().take(), expected);
        ERect* rect = nullptr;
        host.dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right, 800);
        EXPECT_EQ(rect->bottom, 618);
        host.idle();
        const PixelImage window = windowPixels(host);
        EXPECT_EQ(window.width, 800);
        EXPECT_EQ(window.height, 618);
        // Still works: host values show, the switch answers a click.
        host.setParameter(kOutput, 0.3f);
        EXPECT_EQ(host.control(kOutput)->getValue(), 0.3f);
        host.setParameter(kProcess, 0.0f);
        host.click(315, 80);
        EXPECT_EQ(host.getParameter(kProcess), 0.5f);
        // The choice is stored and holds for the next window; other values change nothing.
        EXPECT_FALSE(host.editor().setZoom(175));
        EXPECT_EQ(host.editor().getZoom(), 200);
        host.close();
        ASSERT_TRUE(host.open());
        EXPECT_EQ(host.frame()->getZoom(), 200);
        ASSERT_TRUE(host.editor().setZoom(100));
        setSizeWindowAnswer(0);
    }
}

} // namespace

TEST(EditorZoomMenu, RightClickOnTheFaceplateOffersTheLevelsAndOnAControlDoesNot)
{
    Editor::setDefaultZoom(0);
    EditorHost host;
    ASSERT_TRUE(host.open());
    host.editor().setZoom(100);
    std::vector<std::string> titles;
    int answer = 2;
    auto previous = platform::setPopupMenuHook([&](const PopupMenuRequest& request) {
        titles.clear();
        for (const PopupMenuEntry& entry : request.entries)
            titles.push_back(entry.title + (entry.checked ? " *" : ""));
        return answer;
    });
    host.click(20, 130, kRButton);  // the faceplate left of the meter
    EXPECT_EQ(titles, (std::vector<std::string>{"Zoom 100% *", "Zoom 150%", "Zoom 200%"}));
    EXPECT_EQ(host.frame()->getZoom(), 200);
    host.idle();
    PixelImage window;
    host.frame()->getPlatformFrame()->copyPixels(window);
    EXPECT_EQ(window.width, 800);

    titles.clear();
    host.click(315, 80, kRButton);  // the Process switch
    EXPECT_TRUE(titles.empty()) << "a control keeps its right-click";
    answer = -1;
    host.click(20, 130, kRButton);  // dismissed: nothing changes
    EXPECT_EQ(host.frame()->getZoom(), 200);
    answer = 0;
    host.click(20, 130, kRButton);
    EXPECT_EQ(host.frame()->getZoom(), 100);
    platform::setPopupMenuHook(previous);
}
