// The editor of the built DLL as a Windows host uses it: opened through the dispatcher in a
// real parent window, driven by real window messages, under Wine on a virtual display.
#include "EditCalls.h"
#include "HostWindow.h"
#include "PluginUnderTest.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace qgtest;

namespace {

using testsupport::automated;
using testsupport::editCalls;

constexpr int kWidth = 400;
constexpr int kHeight = 309;
constexpr VstInt32 kTimeIndex = 4;

// Waits on another thread for a dialog with this title and cancels it; true when one came.
class DialogCanceller {
public:
    explicit DialogCanceller(std::wstring title)
        : worker([this, title = std::move(title)] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (!stop && std::chrono::steady_clock::now() < deadline) {
                  if (HWND dialog = FindWindowW(L"#32770", title.c_str())) {
                      seen = true;
                      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {
    }
    ~DialogCanceller() { finish(); }
    bool finish()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
        return seen;
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<bool> seen{false};
    std::thread worker;
};

std::string registryValueState(const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Quorvel-audio\\QGWK01", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "missing";
    DWORD size = 0;
    const LONG result = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? "stored" : "missing";
}

// The zoom the next editor opens at, as its menu stores it for the user.
void storeZoom(const std::wstring& percent)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Quorvel-audio\\QGWK01", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, L"Zoom", 0, REG_SZ, reinterpret_cast<const BYTE*>(percent.c_str()),
                   static_cast<DWORD>((percent.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void deleteRegistryValue(const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Quorvel-audio\\QGWK01", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
}

// The window as the screen shows it, top row first, 0x00RRGGBB.
std::vector<uint32_t> capture(HWND window, int width = kWidth, int height = kHeight)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return pixels;
}

// The process's committed private memory (Wine's memory counters answer 0).
double committedPrivateBytes()
{
    double total = 0.0;
    MEMORY_BASIC_INFORMATION info{};
    for (const char* address = nullptr;
         VirtualQuery(address, &info, sizeof info) == sizeof info; address = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            total += static_cast<double>(info.RegionSize);
        if (info.RegionSize == 0)
            break;
    }
    return total;
}

class EditorDllTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { topLevel = std::make_unique<HostWindow>(kWidth + 40, kHeight + 40); }
    static void TearDownTestSuite() { topLevel.reset(); }

    void SetUp() override
    {
        deleteRegistryValue(L"Zoom");  // every test opens at 100 % unless it chooses otherwise
        plugin = testsupport::loadPlugin();
        ASSERT_TRUE(plugin);
        host = std::make_unique<HostWindow>(kWidth, kHeight, topLevel->handle());
        open();
    }
    void TearDown() override
    {
        if (plugin)
            plugin->dispatch(effEditClose);
        plugin.reset();
        host.reset();
        deleteRegistryValue(L"DefaultPreset");
        deleteRegistryValue(L"DefaultBank");
        deleteRegistryValue(L"Zoom");
    }

    void open()
    {
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host->handle()), 1);
        window = GetWindow(host->handle(), GW_CHILD);
        ASSERT_NE(window, nullptr);
        pumpFor(0);
        plugin->host().clearCalls();
    }

    // As a host opens an editor: asks its size, sizes its own windows to it, then opens.
    void openInAWindowOfTheAskedSize(int& width, int& height)
    {
        ERect* rect = nullptr;
        ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        resizeHost(width, height);
        open();
    }
    void resizeHost(int width, int height)
    {
        RECT frame{0, 0, width + 40, height + 40};
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(topLevel->handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(host->handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        pumpFor(0);
    }

    LRESULT send(UINT message, WPARAM wParam, int x, int y) { return SendMessageW(window, message, wParam, pointParam(x, y)); }
    void click(int x, int y, WPARAM modifiers = 0)
    {
        send(WM_LBUTTONDOWN, MK_LBUTTON | modifiers, x, y);
        send(WM_LBUTTONUP, modifiers, x, y);
    }
    void doubleClick(int x, int y, WPARAM modifiers = 0)
    {
        click(x, y, modifiers);
        send(WM_LBUTTONDBLCLK, MK_LBUTTON | modifiers, x, y);
        send(WM_LBUTTONUP, modifiers, x, y);
    }
    void rightClick(int x, int y, WPARAM modifiers = 0)
    {
        send(WM_RBUTTONDOWN, MK_RBUTTON | modifiers, x, y);
        send(WM_RBUTTONUP, modifiers, x, y);
    }
    void drag(int x, int y, int dy)
    {
        send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        for (int step = 1; step <= std::abs(dy); ++step)
            send(WM_MOUSEMOVE, MK_LBUTTON, x, y + (dy < 0 ? -step : step));
        send(WM_LBUTTONUP, 0, x, y + dy);
    }
    void wheel(int x, int y, int notches)
    {
        POINT screen{x, y};
        ClientToScreen(window, &screen);
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(notches * WHEEL_DELTA))),
                     pointParam(screen.x, screen.y));
    }
    void idle()
    {
        plugin->dispatch(effEditIdle);
        pumpFor(0);
    }

    static inline std::unique_ptr<HostWindow> topLevel;
    std::unique_ptr<vsthost::HostedPlugin> plugin;
    std::unique_ptr<HostWindow> host;
    HWND window = nullptr;
};

TEST_F(EditorDllTest, OpensAsAChildOfTheHostWindow)
{
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, kWidth);
    EXPECT_EQ(rect->bottom - rect->top, kHeight);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetParent(window), host->handle());
    // A click does not take the keyboard focus from the host.
    SetFocus(host->handle());
    click(20, 20);
    EXPECT_EQ(GetFocus(), host->handle());
    plugin->dispatch(effEditClose);
    EXPECT_EQ(GetWindow(host->handle(), GW_CHILD), nullptr);
}

TEST_F(EditorDllTest, SwitchKnobsAndWheelReachTheHost)
{
    struct Case {
        int x;
        WPARAM modifiers;
        float start, sent;
    };
    for (const Case& c : {Case{270, 0, 0.0f, 1.0f}, Case{315, 0, 0.0f, 0.5f}, Case{360, 0, 1.0f, 0.0f},
                          Case{360, MK_CONTROL, 1.0f, 0.5f}}) {
        plugin->setParameter(0, c.start);
        editCalls(*plugin);
        click(c.x, 80, c.modifiers);
        EXPECT_EQ(plugin->getParameter(0), c.sent) << "x " << c.x;
        const std::vector<vsthost::HostCall> calls = editCalls(*plugin);
        ASSERT_EQ(calls.size(), 3u) << "x " << c.x;
        EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
        EXPECT_EQ(calls[1].opt, c.sent);
        EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    }

    plugin->setParameter(4, 0.5f);
    editCalls(*plugin);
    drag(85, 200, -5);  // Time: 250 px for the range, 0.52 snaps to 0.5
    std::vector<float> sent = automated(*plugin, 4);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0.5f);

    plugin->setParameter(2, 0.0f);
    editCalls(*plugin);
    drag(85, 85, -140);  // Ratio over its whole range
    sent = automated(*plugin, 2);
    ASSERT_FALSE(sent.empty());
    for (float v : sent)
        EXPECT_EQ(v * 6.0f, std::round(v * 6.0f)) << v;
    EXPECT_EQ(sent.back(), 1.0f);

    plugin->setParameter(5, 0.5f);
    editCalls(*plugin);
    wheel(200, 200, 1);
    sent = automated(*plugin, 5);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 24.0f / 40.0f);
}

// The zoom menu on the faceplate, by keyboard: the window's size, what the host is told, and
// clicks and drags in window pixels that reach the controls as at 100 %.
TEST_F(EditorDllTest, ZoomMenuScalesTheWindowAndItsInput)
{
    struct Level {
        int entry, zoom, width, height;
    };
    double before = 1.0;
    for (const Level& level : {Level{1, 150, 600, 463}, Level{2, 200, 800, 618}}) {
        SCOPED_TRACE(level.zoom);
        const double scale = level.zoom / 100.0;
        std::vector<WPARAM> keys(static_cast<size_t>(level.entry) + 1, VK_DOWN);
        keys.push_back(VK_RETURN);
        withMenuKeys(window, keys, [&] { rightClick(static_cast<int>(20 * before), static_cast<int>(130 * before)); });
        before = scale;
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, level.width);
        EXPECT_EQ(client.bottom, level.height);
        ERect* rect = nullptr;
        ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(rect->right - rect->left, level.width);
        EXPECT_EQ(rect->bottom - rect->top, level.height);
        // A host that resizes its window, as asked.
        SetWindowPos(host->handle(), nullptr, 0, 0, level.width, level.height, SWP_NOMOVE | SWP_NOZORDER);
        idle();

        plugin->setParameter(0, 0.0f);
        idle();
        click(static_cast<int>(315 * scale), static_cast<int>(80 * scale));
        EXPECT_EQ(plugin->getParameter(0), 0.5f) << "the switch's middle third";
        plugin->setParameter(6, 0.0f);
        idle();
        editCalls(*plugin);
        drag(static_cast<int>(315 * scale), static_cast<int>(200 * scale), -static_cast<int>(25 * scale));
        const std::vector<float> sent = automated(*plugin, 6);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), 0.1f) << "25 editor pixels: 6 steps of 60";
    }
    // The choice holds for the next window.
    plugin->dispatch(effEditClose);
    open();
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
}

TEST_F(EditorDllTest, PanelButtonsMenuAndNameField)
{
    // Default preset: a single click does nothing, a double-click stores, Ctrl+double-click deletes.
    click(94, 285);
    EXPECT_EQ(registryValueState(L"DefaultPreset"), "missing");
    doubleClick(94, 285);
    EXPECT_EQ(registryValueState(L"DefaultPreset"), "stored");
    doubleClick(94, 285, MK_CONTROL);
    EXPECT_EQ(registryValueState(L"DefaultPreset"), "missing");

    // The stepper at the top end stays on program 32.
    for (int i = 0; i < 40; ++i)
        click(293, 290);
    char name[64] = {};
    plugin->dispatch(effGetProgramNameIndexed, 32, 0, name);
    EXPECT_EQ(plugin->programName(), name);

    // The native menu: entry 7 (three columns; Down moves within a column).
    std::vector<WPARAM> keys(8, VK_DOWN);
    keys.push_back(VK_RETURN);
    withMenuKeys(window, keys, [&] { click(262, 292); });
    EXPECT_EQ(plugin->programName(), "CompressHeavy2");

    // A 30-character name typed into the field keeps its first 24 characters.
    click(195, 292);
    HWND field = GetFocus();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(GetParent(field), window);
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"A thirty character long name!!"))
        SendMessageW(field, WM_CHAR, c, 1);
    SendMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(plugin->programName(), "A thirty character long ");
}

TEST_F(EditorDllTest, LoadButtonsOpenTheCommonDialogs)
{
    struct Case {
        int x, y;
        bool right;
        WPARAM modifiers;
        const wchar_t* title;
    };
    for (const Case& c : {Case{125, 285, true, 0, L"Load preset (endian-reversed)"},
                          Case{125, 285, true, MK_SHIFT, L"Load preset"},
                          Case{125, 300, true, 0, L"Load bank (endian-reversed)"},
                          Case{61, 285, true, 0, L"Save preset"}}) {
        DialogCanceller canceller(c.title);
        if (c.right)
            rightClick(c.x, c.y, c.modifiers);
        else
            click(c.x, c.y, c.modifiers);
        EXPECT_TRUE(canceller.finish()) << c.x << ", " << c.y;
    }
}

// A save the system refuses (over a write-protected file) says so in the name field for a while;
// the message never becomes the program's name.
TEST_F(EditorDllTest, AFailedSaveSaysSoInTheNameField)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string protectedFile = std::string(folder) + "qg-protected.qxp";
    SetFileAttributesA(protectedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::FILE* file = std::fopen(protectedFile.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("old", file);
    std::fclose(file);
    ASSERT_TRUE(SetFileAttributesA(protectedFile.c_str(), FILE_ATTRIBUTE_READONLY));
    char name[] = "Real name";
    plugin->dispatch(effSetProgramName, 0, 0, name);
    for (int i = 0; i < 10; ++i) {
        idle();
        pumpFor(30);
    }
    const std::vector<uint32_t> before = capture(window);
    auto nameAreaChanged = [&](const std::vector<uint32_t>& now) {
        int changed = 0;
        for (int y = 287; y < 297; ++y)
            for (int x = 138; x < 252; ++x)
                changed += before[static_cast<size_t>(y) * kWidth + x] != now[static_cast<size_t>(y) * kWidth + x];
        return changed;
    };

    // Types the path into the dialog, and agrees to replace the file.
    std::atomic<bool> stop{false};
    std::thread answerer([&] {
        const std::wstring path(protectedFile.begin(), protectedFile.end());
        bool typed = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop && std::chrono::steady_clock::now() < deadline) {
            if (HWND dialog = FindWindowW(L"#32770", L"Save preset")) {
                if (GetDlgItem(dialog, IDYES)) {
                    PostMessageW(dialog, WM_COMMAND, IDYES, 0);
                } else if (!typed) {
                    SetDlgItemTextW(dialog, 0x47c, path.c_str()); // the file name box
                    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                    typed = true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    rightClick(61, 285);
    stop = true;
    answerer.join();
    idle();
    // The whole window repainted: what the closed dialog covered is not this test's concern.
    InvalidateRect(window, nullptr, FALSE);
    pumpFor(100);
    const std::vector<uint32_t> after = capture(window);
    SetFileAttributesA(protectedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::FILE* kept = std::fopen(protectedFile.c_str(), "rb");
    char content[8] = {};
    if (kept) {
        std::fread(content, 1, sizeof content - 1, kept);
        std::fclose(kept);
    }
    DeleteFileA(protectedFile.c_str());
    EXPECT_STREQ(content, "old") << "the protected file stays";
    EXPECT_GT(nameAreaChanged(after), 50) << "a message in the name field";
    EXPECT_EQ(plugin->programName(), "Real name");
    // A few seconds later the name is back.
    for (int i = 0; i < 50; ++i) {
        idle();
        pumpFor(100);
    }
    InvalidateRect(window, nullptr, FALSE);
    pumpFor(100);
    const std::vector<uint32_t> later = capture(window);
    EXPECT_EQ(nameAreaChanged(later), 0);
}

TEST_F(EditorDllTest, NeedleFollowsTheMeterAtTheWindowTimer)
{
    plugin->start(44100.0f, 4410);
    std::vector<float> left(4410), right(4410), outLeft(4410), outRight(4410);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.9f * static_cast<float>(std::sin(2.0 * 3.14159265 * 100.0 * static_cast<double>(i) / 44100.0));
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 10; ++block)
        plugin->process(inputs, outputs, 4410);
    // No host idle at all: the window's own 30 ms timer runs the editor's idle, which moves and
    // repaints the needle and gives the host idle time.
    const std::vector<uint32_t> before = capture(window);
    pumpFor(300);
    const std::vector<uint32_t> after = capture(window);
    int idles = 0;
    for (const vsthost::HostCall& call : plugin->host().calls())
        idles += call.opcode == audioMasterIdle;
    EXPECT_GE(idles, 3);
    int changed = 0;
    for (int y = 66; y < 109; ++y)
        for (int x = 150; x < 250; ++x)
            changed += before[static_cast<size_t>(y) * kWidth + x] != after[static_cast<size_t>(y) * kWidth + x];
    EXPECT_GT(changed, 20) << "the needle moved";
}

// A host whose GUI thread answers audioMasterIdle by posting itself a message, calls
// effEditIdle on that message, and idles the editor every 30 ms from a timer of its own (as a
// Windows VST server of a Linux host does). Runs its message loop for the time, with a real
// left click (system input, which a message queue hands out after posted messages) at the
// middle of it; answers how many editor idles it made.
int runPostingHost(vsthost::HostedPlugin& plugin, HWND editor, POINT click, DWORD milliseconds)
{
    constexpr UINT kIdleMessage = WM_APP + 1;
    const DWORD thread = GetCurrentThreadId();
    plugin.host().settings().onCall = [thread](const vsthost::HostCall& call) {
        if (call.opcode == audioMasterIdle)
            PostThreadMessageW(thread, kIdleMessage, 0, 0);
    };
    ClientToScreen(editor, &click);
    const UINT_PTR hostTimer = SetTimer(nullptr, 0, 30, nullptr);
    int editorIdles = 0;
    bool clicked = false;
    const ULONGLONG start = GetTickCount64();
    for (ULONGLONG now = start; now - start < milliseconds; now = GetTickCount64()) {
        if (!clicked && now - start >= milliseconds / 2) {
            INPUT input[3] = {};
            for (INPUT& i : input) {
                i.type = INPUT_MOUSE;
                i.mi.dx = MulDiv(click.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
                i.mi.dy = MulDiv(click.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
            }
            input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
            input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
            SendInput(3, input, sizeof(INPUT));
            clicked = true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && GetTickCount64() - start < milliseconds) {
            if (message.hwnd == nullptr
                && (message.message == kIdleMessage || (message.message == WM_TIMER && message.wParam == hostTimer))) {
                ++editorIdles;
                plugin.dispatch(effEditIdle);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    KillTimer(nullptr, hostTimer);
    plugin.host().settings().onCall = nullptr;
    return editorIdles;
}

TEST_F(EditorDllTest, AHostThatPostsItsIdleGetsNoIdleLoopAndItsClicksThrough)
{
    plugin->setParameter(0, 0.0f);
    pumpFor(50);
    const int editorIdles = runPostingHost(*plugin, window, POINT{280, 80}, 2000);
    std::printf("editor idles in 2 s: %d\n", editorIdles);
    // The host's timer gives about 67; each tick of the editor's own timer may add one more.
    EXPECT_GE(editorIdles, 30);
    EXPECT_LE(editorIdles, 200);
    EXPECT_EQ(plugin->getParameter(0), 1.0f) << "the click on the Process switch's left third";
}

TEST_F(EditorDllTest, ClosingTheEditorWhileANameIsTypedKeepsTheName)
{
    click(195, 292);
    HWND field = GetFocus();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(GetParent(field), window);
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"Kept on close"))
        SendMessageW(field, WM_CHAR, c, 1);
    plugin->dispatch(effEditClose);
    EXPECT_EQ(plugin->programName(), "Kept on close");
    char indexed[64] = {};
    plugin->dispatch(effGetProgramNameIndexed, 0, 0, indexed);
    EXPECT_STREQ(indexed, "Kept on close");
}

TEST_F(EditorDllTest, AHostThatClosesTheEditorInAutomationMidDragEndsNothing)
{
    bool closed = false;
    vsthost::HostedPlugin& hosted = *plugin;
    plugin->host().settings().onCall = [&closed, &hosted](const vsthost::HostCall& call) {
        if (call.opcode == audioMasterAutomate && !closed) {
            closed = true;
            hosted.dispatch(effEditClose);
        }
    };
    send(WM_LBUTTONDOWN, MK_LBUTTON, 85, 200);  // the Time knob
    for (int step = 1; step <= 20 && IsWindow(window); ++step)
        send(WM_MOUSEMOVE, MK_LBUTTON, 85, 200 - step);
    plugin->host().settings().onCall = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_FALSE(IsWindow(window));
    pumpFor(50);
    open();
    plugin->setParameter(0, 0.0f);
    click(270, 80);
    EXPECT_EQ(plugin->getParameter(0), 1.0f) << "the next window works";
}

// The committed picture that qg-snapshot makes of the same state on Linux.
std::vector<uint32_t> reference()
{
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path(exe);
    path = path.substr(0, path.find_last_of("\\/") + 1) + "editor-reference.png";
    std::vector<uint32_t> pixels;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return pixels;
    {
        Gdiplus::Bitmap picture(std::wstring(path.begin(), path.end()).c_str());
        Gdiplus::BitmapData data{};
        Gdiplus::Rect area(0, 0, kWidth, kHeight);
        if (picture.GetLastStatus() == Gdiplus::Ok && picture.GetWidth() == kWidth && picture.GetHeight() == kHeight &&
            picture.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) == Gdiplus::Ok) {
            for (int y = 0; y < kHeight; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(data.Scan0) + y * data.Stride);
                pixels.insert(pixels.end(), row, row + kWidth);
            }
            picture.UnlockBits(&data);
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return pixels;
}

// Mean difference per colour channel inside the area (0..255).
double meanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const RECT& area,
                      int width = kWidth)
{
    double sum = 0.0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = a[static_cast<size_t>(y) * width + x], q = b[static_cast<size_t>(y) * width + x];
            for (int shift : {0, 8, 16})
                sum += std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff));
        }
    return sum / (3.0 * (area.right - area.left) * (area.bottom - area.top));
}

// An area in editor coordinates as window pixels at the scale.
RECT scaled(const RECT& area, double scale)
{
    return RECT{static_cast<LONG>(area.left * scale), static_cast<LONG>(area.top * scale),
                std::min(static_cast<LONG>(std::ceil(area.right * scale)), static_cast<LONG>(kWidth * scale)),
                std::min(static_cast<LONG>(std::ceil(area.bottom * scale)), static_cast<LONG>(kHeight * scale))};
}

// Where the window's pixels differ from the same window repainted whole: the names of the
// control areas that differ, empty when the partly repainted window is right.
std::string areasUnlikeAWholeRepaint(HWND window, double scale)
{
    const int width = static_cast<int>(kWidth * scale), height = static_cast<int>(kHeight * scale);
    const std::vector<uint32_t> shown = capture(window, width, height);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<uint32_t> whole = capture(window, width, height);
    struct Area {
        const char* name;
        RECT rect;
    };
    const Area areas[] = {
        {"meter", {150, 66, 250, 109}},        {"process switch", {262, 46, 368, 124}},
        {"time knob", {28, 143, 142, 257}},    {"compression knob", {143, 143, 257, 257}},
        {"output knob", {258, 143, 372, 257}}, {"ratio knob", {50, 50, 120, 120}},
        {"title", {96, 22, 304, 46}},          {"panel", {0, 276, kWidth, kHeight}},
        {"whole window", {0, 0, kWidth, kHeight}},
    };
    std::string differing;
    for (const Area& area : areas)
        if (meanDifference(shown, whole, scaled(area.rect, scale), width) != 0.0)
            differing += std::string(differing.empty() ? "" : ", ") + area.name;
    return differing;
}

// At each zoom the editor opens at from the user's choice, in a host window of the size it asks.
TEST_F(EditorDllTest, PartialRepaintsShowWhatAWholeRepaintShows)
{
    plugin->start(44100.0f, 4410);
    std::vector<float> left(4410), right(4410), outLeft(4410), outRight(4410);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    const auto play = [&](float level) {
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = level * static_cast<float>(std::sin(2.0 * 3.14159265 * 100.0 * static_cast<double>(i) / 44100.0));
        for (int block = 0; block < 5; ++block)
            plugin->process(inputs, outputs, 4410);
    };

    for (int zoom : {100, 150, 200}) {
        SCOPED_TRACE(zoom);
        const double scale = zoom / 100.0;
        const auto at = [scale](int coordinate) { return static_cast<int>(coordinate * scale); };
        plugin->dispatch(effEditClose);
        storeZoom(std::to_wstring(zoom));
        int width = 0, height = 0;
        openInAWindowOfTheAskedSize(width, height);
        ASSERT_EQ(width, at(kWidth));
        pumpFor(100);

        // The needle moved by the window's timer alone: only the meter is repainted.
        play(0.9f);
        const std::vector<uint32_t> before = capture(window, width, height);
        pumpFor(200);
        EXPECT_GT(meanDifference(before, capture(window, width, height), scaled(RECT{150, 66, 250, 109}, scale), width), 0.0)
            << "the needle moved";
        EXPECT_EQ(areasUnlikeAWholeRepaint(window, scale), "") << "after a needle move";

        // A parameter from the host, and one from a knob.
        plugin->setParameter(kTimeIndex, static_cast<float>(zoom) / 250.0f);
        pumpFor(100);
        EXPECT_EQ(areasUnlikeAWholeRepaint(window, scale), "") << "after a host parameter";
        wheel(at(200), at(200), 1);
        pumpFor(100);
        EXPECT_EQ(areasUnlikeAWholeRepaint(window, scale), "") << "after a wheel step";

        // A program change through the stepper; the pointer then rests over it (hover picture).
        click(at(293), at(290));
        send(WM_MOUSEMOVE, 0, at(294), at(290));
        pumpFor(100);
        EXPECT_EQ(areasUnlikeAWholeRepaint(window, scale), "") << "after the stepper";

        // Part of the window covered by another window of the host, then uncovered.
        HWND cover = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, at(120), at(40), at(120), at(60),
                                     host->handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(cover, nullptr);
        SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        pumpFor(50);
        DestroyWindow(cover);
        play(0.1f);  // the needle falls back while the uncovered part is painted
        pumpFor(200);
        EXPECT_EQ(areasUnlikeAWholeRepaint(window, scale), "") << "after covering and uncovering";
        play(0.0f);
        pumpFor(100);
    }
    resizeHost(kWidth, kHeight);
}

constexpr uint32_t kFaceplateEdge = 0x141415; // the faceplate's right and bottom edge

// Pixels of a picture (width wide) in the rectangle that are not the colour.
int pixelsOtherThan(const std::vector<uint32_t>& picture, int width, const RECT& area, uint32_t colour)
{
    int other = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            other += (picture[static_cast<size_t>(y) * width + x] & 0xffffffu) != colour;
    return other;
}

// Pixels of the top-left part of a picture (width wide) that differ from a picture of that part's size.
int differentInCorner(const std::vector<uint32_t>& picture, int width, const std::vector<uint32_t>& part,
                      int partWidth, int partHeight)
{
    int different = 0;
    for (int y = 0; y < partHeight; ++y)
        for (int x = 0; x < partWidth; ++x)
            different += (picture[static_cast<size_t>(y) * width + x] & 0xffffffu)
                         != (part[static_cast<size_t>(y) * partWidth + x] & 0xffffffu);
    return different;
}

// A host that sizes our window itself, larger than the picture (at 100 %, and at 100 % after 200 %
// in a window kept at the 200 % size): the edge colour beyond the picture, never what was there.
TEST_F(EditorDllTest, AWindowTheHostMadeLargerShowsTheEdgeColourBeyondThePicture)
{
    idle();
    pumpFor(100);
    const std::vector<uint32_t> picture = capture(window);
    struct Case {
        int zoomFirst, width, height;
    };
    for (const Case& c : {Case{100, 560, 420}, Case{200, 800, 618}}) {
        SCOPED_TRACE(c.zoomFirst);
        if (c.zoomFirst == 200) {
            withMenuKeys(window, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, [&] { rightClick(20, 130); });
            resizeHost(800, 618);
            idle();
            pumpFor(100);
            withMenuKeys(window, {VK_DOWN, VK_RETURN}, [&] { rightClick(40, 260); });
            RECT client{};
            GetClientRect(window, &client);
            ASSERT_EQ(client.right, kWidth) << "back at 100 %";
        }
        resizeHost(c.width, c.height);
        SetWindowPos(window, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        idle();
        pumpFor(100);
        const std::vector<uint32_t> shown = capture(window, c.width, c.height);
        EXPECT_EQ(differentInCorner(shown, c.width, picture, kWidth, kHeight), 0) << "the picture";
        EXPECT_EQ(pixelsOtherThan(shown, c.width, RECT{kWidth, 0, c.width, c.height}, kFaceplateEdge), 0) << "right";
        EXPECT_EQ(pixelsOtherThan(shown, c.width, RECT{0, kHeight, kWidth, c.height}, kFaceplateEdge), 0) << "below";
        SetWindowPos(window, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    resizeHost(kWidth, kHeight);
}

// The size of the popup menu that action opens, while it is open (it is then closed by Escape).
SIZE shownMenuSize(HWND owner, const std::function<void()>& action)
{
    std::atomic<bool> stop{false};
    std::atomic<LONG> width{0}, height{0};
    std::thread watcher([&] {
        while (!stop) {
            HWND menu = FindWindowW(L"#32768", nullptr);
            RECT r{};
            if (menu && IsWindowVisible(menu) && GetWindowRect(menu, &r) && r.right > r.left) {
                width = r.right - r.left;
                height = r.bottom - r.top;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    withMenuKeys(owner, {VK_ESCAPE}, action);
    stop = true;
    watcher.join();
    return SIZE{width, height};
}

// At 150 % and 200 % the zoom menu and the program menu grow with the editor, and still choose.
TEST_F(EditorDllTest, MenusFollowTheZoom)
{
    const SIZE zoomAtFull = shownMenuSize(window, [&] { rightClick(20, 130); });
    const SIZE programsAtFull = shownMenuSize(window, [&] { click(262, 292); });
    ASSERT_GT(zoomAtFull.cx, 0);
    ASSERT_GT(programsAtFull.cx, 0);
    double before = 1.0;
    for (const int zoom : {150, 200}) {
        SCOPED_TRACE(zoom);
        const double scale = zoom / 100.0;
        const auto at = [scale](int coordinate) { return static_cast<int>(coordinate * scale); };
        std::vector<WPARAM> keys(zoom == 150 ? 2 : 3, VK_DOWN);
        keys.push_back(VK_RETURN);
        withMenuKeys(window, keys, [&] { rightClick(static_cast<int>(20 * before), static_cast<int>(130 * before)); });
        before = scale;
        resizeHost(at(kWidth), at(kHeight));
        idle();
        const SIZE zoomMenu = shownMenuSize(window, [&] { rightClick(at(20), at(130)); });
        const SIZE programs = shownMenuSize(window, [&] { click(at(262), at(292)); });
        // Drawn by the system at 100 %, by us at a zoom: near the same picture times the zoom.
        EXPECT_NEAR(zoomMenu.cx, zoomAtFull.cx * scale, 0.15 * zoomAtFull.cx * scale);
        EXPECT_NEAR(zoomMenu.cy, zoomAtFull.cy * scale, 0.15 * zoomAtFull.cy * scale);
        EXPECT_NEAR(programs.cx, programsAtFull.cx * scale, 0.15 * programsAtFull.cx * scale);
        EXPECT_NEAR(programs.cy, programsAtFull.cy * scale, 0.15 * programsAtFull.cy * scale);

        // Home first: the larger menu may open under the pointer, which lights the entry there.
        std::vector<WPARAM> down(7, VK_DOWN);
        down.insert(down.begin(), VK_HOME);
        down.push_back(VK_RETURN);
        withMenuKeys(window, down, [&] { click(at(262), at(292)); });
        EXPECT_EQ(plugin->programName(), "CompressHeavy2");
        plugin->dispatch(effSetProgram, 0, 0);
        idle();
    }
    resizeHost(kWidth, kHeight);
}

// Answers the save dialog on another thread: types the path and agrees to replace the file, or
// cancels (no path). First it leaves marks on the panel of the window under the dialog, as a
// screen does where a closed dialog's pixels stay until the window paints them again.
class SaveDialogAnswerer {
public:
    SaveDialogAnswerer(const std::string& file, HWND covered)
        : worker([this, covered, path = std::wstring(file.begin(), file.end())] {
              bool marked = false, typed = false;
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (!stop && std::chrono::steady_clock::now() < deadline) {
                  if (HWND dialog = FindWindowW(L"#32770", L"Save preset")) {
                      if (!marked) {
                          if (HDC dc = GetDC(covered)) {
                              const RECT panel{100, 270, 300, kHeight};
                              HBRUSH mark = CreateSolidBrush(RGB(255, 0, 255));
                              FillRect(dc, &panel, mark);
                              DeleteObject(mark);
                              ReleaseDC(covered, dc);
                          }
                          marked = true;
                      } else if (GetDlgItem(dialog, IDYES)) {
                          PostMessageW(dialog, WM_COMMAND, IDYES, 0);
                      } else if (!typed) {
                          if (path.empty()) {
                              PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                          } else {
                              SetDlgItemTextW(dialog, 0x47c, path.c_str()); // the file name box
                              PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                          }
                          typed = true;
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {
    }
    ~SaveDialogAnswerer()
    {
        stop = true;
        worker.join();
    }

private:
    std::atomic<bool> stop{false};
    std::thread worker;
};

// What a file dialog covered, the name field with it, shows again once the dialog is gone: a
// cancelled dialog, a save, and a save that fails, each started while a name is typed.
TEST_F(EditorDllTest, WhatAClosedFileDialogCoveredIsPaintedAgain)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string savedFile = std::string(folder) + "qg-dialog-paint.qxp";
    const std::string protectedFile = std::string(folder) + "qg-dialog-paint-protected.qxp";
    DeleteFileA(savedFile.c_str());
    SetFileAttributesA(protectedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (std::FILE* file = std::fopen(protectedFile.c_str(), "wb")) {
        std::fputs("old", file);
        std::fclose(file);
    }
    SetFileAttributesA(protectedFile.c_str(), FILE_ATTRIBUTE_READONLY);
    for (const std::string& answer : {std::string(), savedFile, protectedFile}) {
        SCOPED_TRACE(answer.empty() ? "cancelled" : answer);
        click(195, 292);
        HWND field = GetFocus();
        ASSERT_NE(field, nullptr);
        SendMessageW(field, EM_SETSEL, 0, -1);
        for (wchar_t ch : std::wstring(L"Typed"))
            SendMessageW(field, WM_CHAR, ch, 1);
        {
            SaveDialogAnswerer answerer(answer, window);
            rightClick(61, 285);
        }
        EXPECT_EQ(plugin->programName(), "Typed");
        for (int i = 0; i < 3; ++i) {
            idle();
            pumpFor(30);
        }
        const std::vector<uint32_t> shown = capture(window);
        EXPECT_EQ(areasUnlikeAWholeRepaint(window, 1.0), "");
        const std::vector<uint32_t> whole = capture(window);
        EXPECT_EQ(meanDifference(shown, whole, RECT{137, 283, 253, 301}), 0.0) << "the name field";
    }
    SetFileAttributesA(protectedFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(protectedFile.c_str());
    DeleteFileA(savedFile.c_str());
}

TEST_F(EditorDllTest, WindowPixelsMatchTheHeadlessPicturePerControl)
{
    // The reference shows program 0 with Process at Clear, resumed, needle at rest.
    plugin->setParameter(0, 0.5f);
    plugin->start(44100.0f, 512);
    idle();
    idle();
    pumpFor(100);
    const std::vector<uint32_t> expected = reference();
    ASSERT_EQ(expected.size(), static_cast<size_t>(kWidth) * kHeight) << "editor-reference.png beside the test";
    const std::vector<uint32_t> shown = capture(window);
    struct Area {
        const char* name;
        RECT rect;
        double tolerance;
    };
    const Area areas[] = {
        {"meter", {150, 66, 250, 109}, 6.0},       {"process switch", {262, 46, 368, 124}, 2.0},
        {"time knob", {28, 143, 142, 257}, 2.0},    {"compression knob", {143, 143, 257, 257}, 2.0},
        {"output knob", {258, 143, 372, 257}, 2.0}, {"ratio knob", {50, 50, 120, 120}, 2.0},
        {"title", {96, 22, 304, 46}, 2.0},          {"name field", {138, 284, 252, 300}, 12.0},
        {"stepper", {270, 285, 300, 298}, 2.0},     {"file buttons", {55, 278, 131, 307}, 2.0},
        {"memories", {302, 278, 339, 307}, 2.0},    {"whole window", {0, 0, kWidth, kHeight}, 2.0},
    };
    for (const Area& area : areas) {
        const double difference = meanDifference(shown, expected, area.rect);
        EXPECT_LE(difference, area.tolerance) << area.name;
        std::printf("%-18s mean difference %.3f\n", area.name, difference);
    }
}

TEST_F(EditorDllTest, HostMisuseAndAParentThatIsGoneFirst)
{
    // Open again without a close: one window.
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host->handle()), 1);
    int children = 0;
    for (HWND child = GetWindow(host->handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(children, 1);
    // The host destroys its window before closing the editor.
    DestroyWindow(host->handle());
    idle();
    plugin->dispatch(effEditClose);
    plugin->dispatch(effEditClose);
    plugin->dispatch(effEditIdle);
    EXPECT_EQ(plugin->dispatch(effEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
    // Opening on a window that is gone fails cleanly; a new window works.
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, host->handle()), 0);
    host = std::make_unique<HostWindow>(kWidth, kHeight, topLevel->handle());
    EXPECT_EQ(plugin->dispatch(effEditOpen, 0, 0, host->handle()), 1);
}

// At 100 % and at 200 % (the user's stored choice), where each open loads and decodes the larger
// pictures again.
TEST_F(EditorDllTest, OpenAndClose100TimesWhileAudioAndAutomationRun)
{
    plugin->dispatch(effEditClose);
    plugin->start(44100.0f, 256);
    std::atomic<bool> running{true};
    std::thread audio([&] {
        std::vector<float> left(256, 0.25f), right(256, -0.25f), outLeft(256), outRight(256);
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        // Blocks at about the pace of real time, as a host's audio thread runs them.
        while (running) {
            plugin->process(inputs, outputs, 256);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread automation([&] {
        for (unsigned i = 0; running; ++i) {
            plugin->setParameter(static_cast<VstInt32>(i % 12), static_cast<float>(i % 101) / 100.0f);
            if (i % 12 == 11)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        storeZoom(std::to_wstring(zoom));
        ERect* rect = nullptr;
        ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_EQ(rect->right, 4 * zoom);
        resizeHost(rect->right, rect->bottom);
        // One cycle first: the window class, GDI+, the fonts and the pictures are made once per process.
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host->handle()), 1);
        idle();
        plugin->dispatch(effEditClose);
        const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        const double memoryBefore = committedPrivateBytes();
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host->handle()), 1);
            idle();
            plugin->dispatch(effEditClose);
        }
        pumpFor(50);
        const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        const DWORD userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        const double memoryAfter = committedPrivateBytes();
        // Wine answers 0 for both counts; Windows counts for real. A leaked back buffer or picture
        // per window (0.5 MB and more) shows in the private memory either way.
        std::printf("%d %%: GDI objects %lu -> %lu, USER objects %lu -> %lu, private memory %+.1f MB\n", zoom, gdiBefore,
                    gdiAfter, userBefore, userAfter, (memoryAfter - memoryBefore) / 1e6);
        EXPECT_EQ(gdiAfter, gdiBefore);
        EXPECT_EQ(userAfter, userBefore);
        EXPECT_GT(memoryBefore, 0.0);
        EXPECT_LT(memoryAfter, memoryBefore + 8e6);
        EXPECT_EQ(GetWindow(host->handle(), GW_CHILD), nullptr);
    }
    running = false;
    audio.join();
    automation.join();
    resizeHost(kWidth, kHeight);
}

// The screen's DPI as Windows and Wine keep it for the user; processes read it when they start.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi)
    {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = sizeof previous;
        hadPrevious = RegQueryValueExW(key, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&previous), &size) ==
                      ERROR_SUCCESS;
        set = RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
              ERROR_SUCCESS;
    }
    ~ScreenDpi()
    {
        if (!key)
            return;
        if (hadPrevious)
            RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous), sizeof previous);
        else
            RegDeleteValueW(key, L"LogPixels");
        RegCloseKey(key);
    }
    bool isSet() const { return set; }

private:
    HKEY key = nullptr;
    DWORD previous = 0;
    bool hadPrevious = false;
    bool set = false;
};

constexpr const char* kScreenScaleChild = "QG_TEST_SCREEN_SCALE_CHILD";

// Run by the test below in a process of its own, started after the DPI is set: a DPI-aware host
// (as DAWs are; Windows stretches the others), with no zoom stored, asks the size, makes its
// window and opens the editor.
TEST(EditorDllScreenScale, InAProcessStartedAtTheDpi)
{
    if (!std::getenv(kScreenScaleChild))
        GTEST_SKIP() << "started by WithNothingStoredTheZoomFollowsTheScreensDpi";
    SetProcessDPIAware();
    const int width = 800, height = 618;
    deleteRegistryValue(L"Zoom");
    auto plugin = testsupport::loadPlugin();
    ASSERT_TRUE(plugin);
    ERect* rect = nullptr;
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, width) << "before the window opens";
    EXPECT_EQ(rect->bottom - rect->top, height);
    HostWindow topLevel(rect->right + 40, rect->bottom + 40);
    HostWindow host(rect->right, rect->bottom, topLevel.handle());
    ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, host.handle()), 1);
    pumpFor(50);
    ASSERT_EQ(plugin->dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, width);
    EXPECT_EQ(rect->bottom - rect->top, height);
    RECT client{};
    GetClientRect(GetWindow(host.handle(), GW_CHILD), &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    plugin->dispatch(effEditClose);
}

// With nothing stored, at 192 dpi the editor opens at 200 %.
TEST(EditorDllScreenScale, WithNothingStoredTheZoomFollowsTheScreensDpi)
{
    if (std::getenv(kScreenScaleChild))
        GTEST_SKIP();
    ScreenDpi dpi(192);
    ASSERT_TRUE(dpi.isSet());
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    SetEnvironmentVariableA(kScreenScaleChild, "1");
    std::wstring command = std::wstring(L"\"") + exe + L"\" --gtest_filter=EditorDllScreenScale.InAProcessStartedAtTheDpi";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kScreenScaleChild, nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u) << "the test in its own process failed; its output is above";
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace
