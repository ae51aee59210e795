// The editor through clap.gui in a real Win32 parent window under Wine, driven by window messages;
// its window runs on its own messages and timer, as Windows hosts expect.
#include "ClapUnderTest.h"
#include "HostWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace clapabi;
using qgtest::HostWindow;
using qgtest::pointParam;
using qgtest::pumpFor;

namespace {

// The editor's size at 100 %: get_size must report these times the integer zoom, so 800 by 618 at
// 200 %.
constexpr int kWidth = 400;
constexpr int kHeight = 309;

// Reads the window's current on-screen pixels into a buffer of width * height 32-bit words, where
// pixel (x, y) sits at y * width + x.
std::vector<uint32_t> capture(HWND window, int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the buffer is the window's top row,
    // matching the indexing in changedPixels.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // The BitBlt must be complete before its result is read through the raw DIB pointer.
    GdiFlush();
    // At 32 bits per pixel a DIB row has no padding, so the whole image is one contiguous run of 4
    // * width * height bytes.
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    // The bitmap is swapped out of the memory DC before it is deleted, and the DCs are freed in
    // reverse order of creation.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

// Counts pixels in the half-open rectangle [left, right) by [top, bottom) that differ between two
// captures of the same width; the rectangle must lie inside both.
int changedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int left, int top,
                  int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += a[static_cast<size_t>(y) * width + x] != b[static_cast<size_t>(y) * width + x];
    return changed;
}

// A zoom stored by another test program in this prefix would override the host's scale.
void forgetStoredZoom()
{
    HKEY key = nullptr;
    // If the key cannot be opened there is no stored zoom to delete, and the test goes on.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Quorvel-audio\\QGWK01", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"Zoom");
        RegCloseKey(key);
    }
}

// hostScale is what the host asks for and scale is the integer zoom the editor is expected to
// pick, so sizes and click coordinates are the 100 % values times scale.
void checkEditor(double hostScale, int scale)
{
    forgetStoredZoom();
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    const clap_plugin* plugin = loaded->plugin();
    const clap_plugin_gui& gui = loaded->instance->gui();
    // The editor must accept Win32 embedded in a parent window and refuse X11.
    ASSERT_TRUE(gui.is_api_supported(plugin, kWindowApiWin32, false));
    EXPECT_FALSE(gui.is_api_supported(plugin, kWindowApiX11, false));
    ASSERT_TRUE(gui.create(plugin, kWindowApiWin32, false));
    ASSERT_TRUE(gui.set_scale(plugin, hostScale));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui.get_size(plugin, &width, &height));
    ASSERT_EQ(width, static_cast<uint32_t>(kWidth * scale));
    ASSERT_EQ(height, static_cast<uint32_t>(kHeight * scale));
    // The parent window is sized exactly to the reported editor size.
    HostWindow host(static_cast<int>(width), static_cast<int>(height));
    clap_window parent{};
    parent.api = kWindowApiWin32;
    parent.win32 = host.handle();
    ASSERT_TRUE(gui.set_parent(plugin, &parent));
    ASSERT_TRUE(gui.show(plugin));
    // Pumping messages lets the editor create its child window and paint before the test looks for
    // it as the parent's first child.
    pumpFor(200);
    HWND editor = GetWindow(host.handle(), GW_CHILD);
    ASSERT_NE(editor, nullptr);
    // Coordinates are written at 100 % and scaled, so at(85) is 170 at 200 %.
    const auto at = [scale](int coordinate) { return coordinate * scale; };
    auto send = [editor](UINT message, WPARAM wParam, int x, int y) {
        SendMessageW(editor, message, wParam, pointParam(x, y));
    };

    // A drag on the Time knob while the host is not processing reaches the host as a gesture.
    loaded->host->clearRecord();
    // SendMessageW delivers each message synchronously: a press, then 40 one-pixel steps upward,
    // then a release 40 pixels above the press.
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(85), at(200));
    for (int step = 1; step <= 40; ++step)
        send(WM_MOUSEMOVE, MK_LBUTTON, at(85), at(200) - step);
    send(WM_LBUTTONUP, 0, at(85), at(160));
    pumpFor(50);
    // With no processing running, the plugin must ask the host for a flush; params.flush then
    // drains the queue: a gesture begin on id 4 first, the end last, values between.
    EXPECT_GT(loaded->host->record().flushRequests, 0);
    claphost::OutputEvents out;
    loaded->instance->params().flush(plugin, nullptr, out.list());
    ASSERT_GE(out.events.size(), 3u);
    EXPECT_EQ(out.events.front().type, kEventParamGestureBegin);
    EXPECT_EQ(out.events.front().id, 4u);
    EXPECT_EQ(out.events.back().type, kEventParamGestureEnd);
    // Dragging upward must raise parameter 4 above 0.5.
    EXPECT_GT(loaded->instance->value(4), 0.5);

    // The needle follows the audio and a host value moves the Ratio knob, on the window's own timer.
    ASSERT_TRUE(loaded->instance->activate(48000.0, 4800));
    ASSERT_TRUE(loaded->instance->startProcessing());
    // Captured after starting but before any audio, so the needle and the Ratio knob are still at
    // rest.
    const std::vector<uint32_t> before = capture(editor, static_cast<int>(width), static_cast<int>(height));
    claphost::AudioBlock<float> block(2, 2, 4800);
    for (int i = 0; i < 4800; ++i)
        block.inputs[0][i] = block.inputs[1][i] = 0.9f * static_cast<float>(std::sin(0.03 * i));
    claphost::InputEvents ratio;
    // Parameter 2 is set to 6.0 at frame 0 of the first block only.
    ratio.paramValue(2, 6.0, 0);
    for (int round = 0; round < 5; ++round)
        ASSERT_EQ(claphost::processBlock(plugin, block, 4800, round == 0 ? &ratio : nullptr), kProcessContinue);
    // The editor's repaint comes from its own timer, so the test only pumps messages here.
    pumpFor(400);
    const std::vector<uint32_t> after = capture(editor, static_cast<int>(width), static_cast<int>(height));
    // Each rectangle is given at 100 % and scaled with the zoom, so at 200 % the needle area is
    // 200 by 86 pixels.
    EXPECT_GT(changedPixels(before, after, static_cast<int>(width), at(150), at(66), at(250), at(109)), 0)
        << "the needle moved";
    EXPECT_GT(changedPixels(before, after, static_cast<int>(width), at(50), at(50), at(120), at(120)), 0)
        << "the Ratio knob moved";

    // Destroying the GUI must remove the editor's child window from the parent.
    gui.destroy(plugin);
    pumpFor(50);
    EXPECT_EQ(GetWindow(host.handle(), GW_CHILD), nullptr);
}

} // namespace

TEST(ClapEditorWin32, At100Percent)
{
    checkEditor(1.0, 1);
}

TEST(ClapEditorWin32, At200Percent)
{
    checkEditor(2.0, 2);
}
