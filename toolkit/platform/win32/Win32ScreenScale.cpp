// The desktop's scale on Windows: the window's DPI where the system has GetDpiForWindow (10,
// version 1607 on), else the screen device context's.
#include "platform/Platform.h"

#include <windows.h>

namespace qgui {

int platform::screenScalePercent(void* parent)
{
    HWND window = static_cast<HWND>(parent);
    UINT dpi = 0;
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll"))
        if (auto getDpiForWindow =
                reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow"))))
            if (window)
                dpi = getDpiForWindow(window);
    if (dpi == 0) {
        if (HDC context = GetDC(window)) {
            dpi = static_cast<UINT>(GetDeviceCaps(context, LOGPIXELSX));
            ReleaseDC(window, context);
        }
    }
    return dpi > 0 ? static_cast<int>(dpi * 100 / 96) : 0;
}

} // namespace qgui
