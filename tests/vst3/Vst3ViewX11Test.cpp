// The view's life and size as hosts drive them, in a real X window on a virtual display: a view
// that outlives its controller or whose last reference goes inside the controller's call, the
// zoom menu asking the host's frame before the window changes, one view at a time, and the zoom
// a view opens at from the user's choice, the host's content scale and the desktop's Xft.dpi.
#include "Vst3RunLoop.h"
#include "Vst3UnderTest.h"
#include "X11TestHost.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace vst3;
using vst3host::RunLoopFrame;
using x11test::X11TestHost;

namespace {

std::string storedZoomPath()
{
    const char* folder = std::getenv("XDG_CONFIG_HOME");
    return std::string(folder ? folder : "") + "/Quorvel-audio/QGWK01/Zoom";
}

// The user's stored zoom as text ("" when none), and setting it ("" removes it).
std::string storedZoom()
{
    std::ifstream file(storedZoomPath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.substr(0, text.find('\0'));
}

void storeZoom(const std::string& zoom)
{
    const std::filesystem::path path = storedZoomPath();
    std::filesystem::remove(path);
    if (zoom.empty())
        return;
    std::filesystem::create_directories(path.parent_path());
    // The text and its terminator, as the module stores it.
    std::ofstream(path, std::ios::binary).write(zoom.c_str(), static_cast<std::streamsize>(zoom.size() + 1));
}


// A controller of its own, initialised and connected to nothing.
IEditController* makeController()
{
    TUID id{};
    void* object = nullptr;
    if (!vst3test::module().classId("Component Controller Class", id) ||
        vst3test::module().factory()->createInstance(id, kIEditControllerIid.bytes, &object) != kResultOk || !object)
        return nullptr;
    auto* controller = static_cast<IEditController*>(object);
    EXPECT_EQ(controller->initialize(nullptr), kResultOk);
    return controller;
}

void* parentOf(const X11TestHost& host)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.parent()));
}

// The host's content scale, through the view's IPlugViewContentScaleSupport.
tresult setContentScale(IPlugView* view, float factor)
{
    void* object = nullptr;
    if (view->queryInterface(kIPlugViewContentScaleSupportIid.bytes, &object) != kResultOk || !object)
        return kNoInterface;
    auto* scaling = static_cast<IPlugViewContentScaleSupport*>(object);
    const tresult answer = scaling->setContentScaleFactor(factor);
    scaling->release();
    return answer;
}

ViewRect sizeOf(IPlugView* view)
{
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
    return size;
}

std::pair<int, int> extent(const ViewRect& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

std::pair<int, int> editorWindowSize(const X11TestHost& host)
{
    XWindowAttributes attributes{};
    if (!host.editorWindow() || !XGetWindowAttributes(host.display(), host.editorWindow(), &attributes))
        return {0, 0};
    return {attributes.width, attributes.height};
}

// Attaches the view in the host's window with the frame as its run loop, as hosts do: the frame
// first, the window at the view's size, then attached.
void attach(IPlugView* view, RunLoopFrame& frame, X11TestHost& host)
{
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    const auto [width, height] = extent(sizeOf(view));
    frame.setWindowSize(width, height);
    XResizeWindow(host.display(), host.parent(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    ASSERT_EQ(view->attached(parentOf(host), kPlatformTypeX11EmbedWindowID), kResultOk);
    host.pump([&frame] { frame.service(); }, 200);
}


// Entry 0: 100 %, 1: 150 %, 2: 200 % of the menu a right-click on the faceplate opens.
void chooseZoom(X11TestHost& host, RunLoopFrame& frame, int entry)
{
    host.drive([&frame] { frame.service(); }, [entry](x11test::Input& in) {
        in.click(20, 130, 3);  // the faceplate, outside the controls
        if (!X11TestHost::waitForPopup())
            return;
        for (int i = 0; i <= entry; ++i)
            in.tap(XK_Down);
        in.tap(XK_Return);
    });
}

class Vst3ViewX11 : public ::testing::Test {
protected:
    void SetUp() override { storeZoom(""); }
    void TearDown() override { storeZoom(""); }
};

} // namespace

TEST_F(Vst3ViewX11, AViewWhoseControllerWentRefusesEverythingAndTouchesNothing)
{
    IEditController* controller = makeController();
    ASSERT_NE(controller, nullptr);
    X11TestHost host(400, 309);
    ASSERT_NE(host.display(), nullptr);
    IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    RunLoopFrame frame;
    attach(view, frame, host);
    ASSERT_NE(host.editorWindow(), 0u);

    EXPECT_EQ(controller->terminate(), kResultOk);
    controller->release();
    EXPECT_EQ(frame.watches(), 0u) << "the editor closed with its controller";
    EXPECT_EQ(frame.timerCount(), 0u);

    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(parentOf(host), kPlatformTypeX11EmbedWindowID), kResultFalse);
    for (float scale : {1.0f, 2.0f})
        EXPECT_EQ(setContentScale(view, scale), kResultFalse) << scale;
    ViewRect size{0, 0, 800, 618};
    EXPECT_EQ(view->onSize(&size), kResultFalse);
    EXPECT_EQ(view->getSize(&size), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(&size), kResultFalse);
    host.pump([&frame] { frame.service(); }, 100);
    EXPECT_EQ(frame.watches(), 0u);
    EXPECT_EQ(host.editorWindow(), 0u);
    EXPECT_EQ(storedZoom(), "") << "no zoom was chosen";
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(frame.referenceCount(), 1u) << "the view holds nothing of the host's";
}

// The host dropped the view without removed(); the run loop's registrations hold the last
// references, which go while the controller closes the editor.
TEST_F(Vst3ViewX11, TheLastReferenceMayGoWhileTheControllerClosesTheEditor)
{
    for (const bool terminate : {false, true}) {
        SCOPED_TRACE(terminate ? "terminate" : "disconnect");
        auto plugin = vst3test::makePlugin();
        ASSERT_TRUE(plugin);
        X11TestHost host(400, 309);
        ASSERT_NE(host.display(), nullptr);
        RunLoopFrame frame;
        IPlugView* view = plugin->controller()->createView("editor");
        ASSERT_NE(view, nullptr);
        attach(view, frame, host);
        ASSERT_EQ(frame.watches(), 1u);
        ASSERT_EQ(frame.timerCount(), 1u);
        view->release();

        if (terminate) {
            EXPECT_EQ(plugin->controller()->terminate(), kResultOk);
        } else {
            void* controllerPoint = nullptr;
            void* componentPoint = nullptr;
            ASSERT_EQ(plugin->controller()->queryInterface(kIConnectionPointIid.bytes, &controllerPoint), kResultOk);
            ASSERT_EQ(plugin->component()->queryInterface(kIConnectionPointIid.bytes, &componentPoint), kResultOk);
            EXPECT_EQ(static_cast<IConnectionPoint*>(controllerPoint)->disconnect(static_cast<IConnectionPoint*>(componentPoint)),
                      kResultOk);
            static_cast<IConnectionPoint*>(controllerPoint)->release();
            static_cast<IConnectionPoint*>(componentPoint)->release();
        }
        EXPECT_EQ(frame.watches(), 0u);
        EXPECT_EQ(frame.timerCount(), 0u);
        EXPECT_EQ(frame.referenceCount(), 1u) << "the view let go of the host's run loop";
        host.pump([&frame] { frame.service(); }, 100);
        EXPECT_EQ(host.editorWindow(), 0u);
    }
}

// The zoom menu asks the frame for the new size while getSize still says the old one, and the
// window takes the new size when the host calls onSize, or when the host agrees without it.
TEST_F(Vst3ViewX11, TheZoomMenuAsksTheFrameAndTheWindowFollowsTheHostsAnswer)
{
    using Answer = RunLoopFrame::ResizeAnswer;
    struct Case {
        Answer answer;
        const char* name;
        bool resized;
    };
    for (const Case& c : {Case{Answer::kResizesAndCallsOnSize, "resizes and calls onSize", true},
                          Case{Answer::kAgreesWithoutOnSize, "agrees without onSize", true},
                          Case{Answer::kRefuses, "refuses", false}}) {
        SCOPED_TRACE(c.name);
        storeZoom("");
        auto plugin = vst3test::makePlugin();
        ASSERT_TRUE(plugin);
        X11TestHost host(800, 618);
        ASSERT_NE(host.display(), nullptr);
        RunLoopFrame frame;
        frame.setResizeAnswer(c.answer);
        IPlugView* view = plugin->controller()->createView("editor");
        ASSERT_NE(view, nullptr);
        attach(view, frame, host);
        ASSERT_EQ(extent(frame.windowSize()), std::make_pair(400, 309));

        chooseZoom(host, frame, 2);
        ASSERT_EQ(frame.resizes().size(), 1u);
        EXPECT_EQ(extent(frame.resizes()[0].asked), std::make_pair(800, 618));
        EXPECT_EQ(extent(frame.resizes()[0].viewSize), std::make_pair(400, 309)) << "getSize before the host's answer";
        const auto expected = c.resized ? std::make_pair(800, 618) : std::make_pair(400, 309);
        EXPECT_EQ(extent(sizeOf(view)), expected);
        EXPECT_EQ(extent(frame.windowSize()), expected);
        host.pump([&frame] { frame.service(); }, 100);
        EXPECT_EQ(editorWindowSize(host), expected);
        EXPECT_EQ(storedZoom(), c.resized ? "200" : "") << "the user's choice, once the window has it";

        if (c.resized) {
            frame.clearResizes();
            chooseZoom(host, frame, 0);
            ASSERT_EQ(frame.resizes().size(), 1u);
            EXPECT_EQ(extent(frame.resizes()[0].asked), std::make_pair(400, 309));
            EXPECT_EQ(extent(sizeOf(view)), std::make_pair(400, 309));
            EXPECT_EQ(extent(frame.windowSize()), std::make_pair(400, 309));
            host.pump([&frame] { frame.service(); }, 100);
            EXPECT_EQ(editorWindowSize(host), std::make_pair(400, 309));
            EXPECT_EQ(storedZoom(), "100");
        }
        EXPECT_EQ(view->removed(), kResultOk);
        view->release();
    }
}

TEST_F(Vst3ViewX11, OneViewAtATimeIsAttached)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    X11TestHost host(400, 309);
    ASSERT_NE(host.display(), nullptr);
    RunLoopFrame frame;
    IPlugView* first = plugin->controller()->createView("editor");
    ASSERT_NE(first, nullptr);
    attach(first, frame, host);
    EXPECT_EQ(plugin->controller()->createView("editor"), nullptr) << "a second window while the first is open";

    // The first window closed but its view not yet released: the next one opens.
    ASSERT_EQ(first->removed(), kResultOk);
    IPlugView* second = plugin->controller()->createView("editor");
    ASSERT_NE(second, nullptr);
    attach(second, frame, host);
    EXPECT_EQ(first->attached(parentOf(host), kPlatformTypeX11EmbedWindowID), kResultFalse);
    first->release();
    EXPECT_EQ(frame.watches(), 1u);
    EXPECT_EQ(second->removed(), kResultOk);
    second->release();
}

// The user's stored choice, else the larger of the host's content scale and the desktop's; the
// host's scale never becomes the user's choice.
TEST_F(Vst3ViewX11, TheZoomIsTheUsersChoiceElseTheLargerOfHostAndDesktop)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    X11TestHost host(800, 618);
    ASSERT_NE(host.display(), nullptr);
    struct Case {
        const char* stored;
        const char* resources;
        float hostScale;
        int width;
    };
    for (const Case& c : {Case{"", "", 1.0f, 400}, Case{"", "Xft.dpi:\t192\n", 1.0f, 800},
                          Case{"", "Xft.antialias:\t1\nXft.dpi:\t144\n", 1.0f, 600}, Case{"", "", 2.0f, 800},
                          Case{"", "Xft.dpi:\t144\n", 2.0f, 800}, Case{"", "Xft.dpi:\t192\n", 1.5f, 800},
                          Case{"100", "Xft.dpi:\t192\n", 2.0f, 400}, Case{"150", "", 1.0f, 600}}) {
        SCOPED_TRACE(std::string(c.stored) + " | " + c.resources + " | " + std::to_string(c.hostScale));
        storeZoom(c.stored);
        X11TestHost::setDesktopResources(host.display(), c.resources);
        IPlugView* view = plugin->controller()->createView("editor");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(setContentScale(view, c.hostScale), kResultOk);
        EXPECT_EQ(sizeOf(view).right, c.width);
        RunLoopFrame frame;
        attach(view, frame, host);
        EXPECT_EQ(editorWindowSize(host).first, c.width);
        EXPECT_EQ(storedZoom(), c.stored);
        EXPECT_EQ(view->removed(), kResultOk);
        view->release();
    }
    X11TestHost::setDesktopResources(host.display(), "");

    // A new content scale while the window is open: the frame is asked, and nothing is stored.
    storeZoom("");
    RunLoopFrame frame;
    IPlugView* view = plugin->controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(setContentScale(view, 1.0f), kResultOk);
    attach(view, frame, host);
    ASSERT_EQ(setContentScale(view, 2.0f), kResultOk);
    ASSERT_EQ(frame.resizes().size(), 1u);
    EXPECT_EQ(extent(frame.resizes()[0].asked), std::make_pair(800, 618));
    EXPECT_EQ(extent(frame.windowSize()), std::make_pair(800, 618));
    host.pump([&frame] { frame.service(); }, 100);
    EXPECT_EQ(editorWindowSize(host), std::make_pair(800, 618));
    EXPECT_EQ(storedZoom(), "") << "the host's scale is not the user's choice";
    ASSERT_EQ(setContentScale(view, 1.0f), kResultOk);
    EXPECT_EQ(extent(sizeOf(view)), std::make_pair(400, 309));
    EXPECT_EQ(storedZoom(), "");
    EXPECT_EQ(view->removed(), kResultOk);
    view->release();
}
