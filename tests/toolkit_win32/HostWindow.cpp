#include "HostWindow.h"

#include <algorithm>

namespace qgtest {
namespace {
const wchar_t kHostClassName[] = L"QGToolkitTestHost";
} // namespace

HostWindow::HostWindow(int clientWidth, int clientHeight, HWND parent)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // windowProc finds its HostWindow through the last argument of CreateWindowExW, which arrives
    // as lpCreateParams.
    windowClass.lpfnWndProc = &HostWindow::windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClassName;
    RegisterClassExW(&windowClass); // fails harmlessly when a previous test registered it

    // A child window needs no frame adjustment, showing or pumping: WS_VISIBLE shows it with its
    // parent.
    if (parent) {
        window = CreateWindowExW(0, kHostClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, clientWidth,
                                 clientHeight, parent, nullptr, GetModuleHandleW(nullptr), this);
        return;
    }
    RECT frame{0, 0, clientWidth, clientHeight};
    // Grows the rectangle by the caption and borders, so the client area, not the outer window, is
    // clientWidth by clientHeight.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window = CreateWindowExW(0, kHostClassName, L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    // Lets the show and activation messages be handled before the test begins.
    pumpFor(20);
}

// Under Wine without a window manager, hiding a top-level window waits two seconds for the
// unmapping: tests share one top-level window and make their own child windows in it.
HostWindow::~HostWindow()
{
    if (IsWindow(window))
        DestroyWindow(window);
    // Dispatches the messages that the destruction left queued, so they do not reach the next
    // test.
    pumpFor(0);
}

LRESULT CALLBACK HostWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE comes before the messages the tests care about; any message before it reads a
    // null user data, and nothing is recorded.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* host = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host && (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_MOUSEWHEEL))
        host->received.push_back(message);
    // WM_NCDESTROY is the window's last message; clearing the pointer keeps later lookups from
    // reaching an object that may be gone.
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // done() is checked before the deadline, so a condition that is already true returns true even
    // with a timeout of 0.
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Wakes on new input or after at most 10 ms, so done() is checked again even when nothing
        // arrives; with 25 ms left it waits 10.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)),
                                  QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

void pumpFor(DWORD milliseconds)
{
    // A predicate that is never true makes pumpUntil use the whole time; the loop below then
    // dispatches what is queued, which also covers a time of 0, where pumpUntil dispatches
    // nothing.
    pumpUntil([] { return false; }, milliseconds);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void setKeyHeld(int virtualKey, bool held)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit marks a key as down in the 256-entry state array; virtualKey must lie in 0 to
    // 255.
    keys[virtualKey] = held ? 0x80 : 0x00;
    SetKeyboardState(keys);
}

namespace {
std::vector<WPARAM> pendingMenuKeys;
HWND menuOwner = nullptr;

void CALLBACK typeMenuKeys(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Killed at once, so the keys are typed only once and not every 100 ms.
    KillTimer(nullptr, timer);
    for (WPARAM key : pendingMenuKeys) {
        PostMessageW(menuOwner, WM_KEYDOWN, key, 1);
        // A repeat count of 1 plus the previous-state and transition bits that mark a release.
        PostMessageW(menuOwner, WM_KEYUP, key, 0xC0000001);
    }
}

void CALLBACK closeMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EndMenu();
}

} // namespace

void withMenuKeys(HWND owner, std::vector<WPARAM> keys, const std::function<void()>& action)
{
    pendingMenuKeys = std::move(keys);
    menuOwner = owner;
    // Thread timers have no window, so any message loop on this thread runs them, including the
    // menu's own modal loop inside action.
    const UINT_PTR typing = SetTimer(nullptr, 0, 100, &typeMenuKeys);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 3000, &closeMenu);
    action();
    // Both timers are killed whether or not they fired, so neither goes off later inside another
    // test.
    KillTimer(nullptr, typing);
    KillTimer(nullptr, watchdog);
}

} // namespace qgtest
