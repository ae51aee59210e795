// The editor through IPlugView as a child of a host's HWND under Wine: real window messages reach
// the host as performEdit between beginEdit and endEdit, and the host's content scale picks the
// nearest zoom, with the frame asked to resize.
#include "HostWindow.h"
#include "Vst3UnderTest.h"
#include "Vst3View.h"

#include <vector>

using namespace vst3;

namespace {

class RecordingFrame : public vst3host::HostObject<IPlugFrame> {
public:
    tresult QG_VST3_API queryInterface(const TUID iid, void** object) override
    {
        return answerQuery(iid, object, kIPlugFrameIid);
    }
    tresult QG_VST3_API resizeView(IPlugView* view, ViewRect* size) override
    {
        if (!view || !size)
            return kInvalidArgument;
        sizes.push_back(*size);
        view->onSize(size);
        return kResultTrue;
    }
    std::vector<ViewRect> sizes;
};

// The zoom the editor stores as the user's choice; tests of other programs in the same Wine
// prefix expect none.
void forgetStoredZoom()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Quorvel-audio\\QGWK01", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"Zoom");
        RegCloseKey(key);
    }
}

void drag(HWND window, int x, int y, int dy)
{
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, qgtest::pointParam(x, y));
    for (int step = 1; step <= (dy < 0 ? -dy : dy); ++step)
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, qgtest::pointParam(x, y + (dy < 0 ? -step : step)));
    SendMessageW(window, WM_LBUTTONUP, 0, qgtest::pointParam(x, y + dy));
}

} // namespace

TEST(Vst3EditorWin32, AChildOfTheHostsWindowThatTalksToTheHost)
{
    forgetStoredZoom();
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    IPlugView* view = plugin->controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    RecordingFrame frame;
    view->setFrame(&frame);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    const int width = size.right - size.left, height = size.bottom - size.top;

    qgtest::HostWindow topLevel(2 * width + 40, 2 * height + 40);
    qgtest::HostWindow host(2 * width, 2 * height, topLevel.handle());
    ASSERT_EQ(view->attached(host.handle(), kPlatformTypeHWND), kResultOk);
    EXPECT_NE(view->attached(host.handle(), kPlatformTypeHWND), kResultOk) << "attached twice";
    HWND editor = GetWindow(host.handle(), GW_CHILD);
    ASSERT_NE(editor, nullptr);
    qgtest::pumpFor(50);

    // Compression: a drag up from the knob's centre.
    plugin->handler().clear();
    drag(editor, 202, 200, -30);
    qgtest::pumpFor(20);
    const std::vector<vst3host::EditCall> calls = plugin->handler().calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, vst3host::EditCall::kBegin);
    EXPECT_EQ(calls.back().kind, vst3host::EditCall::kEnd);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].id, 5u) << i;
        if (i > 0 && i + 1 < calls.size()) {
            EXPECT_EQ(calls[i].kind, vst3host::EditCall::kPerform) << i;
        }
    }

    // A scale of 1.9 is nearest 200 %: the window doubles and the frame is asked to follow.
    void* object = nullptr;
    ASSERT_EQ(view->queryInterface(kIPlugViewContentScaleSupportIid.bytes, &object), kResultOk);
    auto* scaling = static_cast<IPlugViewContentScaleSupport*>(object);
    ASSERT_EQ(scaling->setContentScaleFactor(1.9f), kResultOk);
    qgtest::pumpFor(50);
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, 2 * width);
    EXPECT_EQ(size.bottom - size.top, 2 * height);
    ASSERT_FALSE(frame.sizes.empty());
    EXPECT_EQ(frame.sizes.back().right - frame.sizes.back().left, 2 * width);
    ASSERT_EQ(scaling->setContentScaleFactor(1.0f), kResultOk);
    scaling->release();
    qgtest::pumpFor(50);

    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(GetWindow(host.handle(), GW_CHILD), nullptr);
    EXPECT_EQ(view->removed(), kResultFalse);
    view->release();
    forgetStoredZoom();
}
