// The editor of the built DLL in a real window under Windows (or Wine): time per host idle while
// the needle moves, per idle after a parameter change (whole-window repaint), and from opening
// to the first paint (first open, the same editor again, a second instance's beside it). Debian has no
// MinGW build of Google Benchmark, so this program times with the performance counter itself,
// the median of several rounds. usage: qg_editor_timing.exe PLUGIN.dll
#include "Host.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kIdlesPerRound = 200;
constexpr int kRounds = 7;
constexpr int kIdleFrames = 1323;  // 30 ms at 44.1 kHz

double now()
{
    static const double ticksPerSecond = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerSecond;
}

void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND makeHostWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QgTimingHost";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"QgTimingHost", L"timing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 840, 670,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    pump();
    return window;
}

// CPU seconds this process has used (the editor runs on this thread; Wine's helpers elsewhere).
double processorSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

struct Cost {
    double wall;  // microseconds per idle
    double processor;
};

// Medians per idle over the rounds; prepare runs before each idle, outside the wall time (its
// processor time is measured apart and taken off).
template <typename Prepare>
Cost medianCost(vsthost::HostedPlugin& plugin, Prepare prepare)
{
    std::vector<double> walls, processors;
    for (int round = 0; round < kRounds; ++round) {
        double wall = 0.0, preparing = 0.0;
        const double processorStart = processorSeconds();
        for (int i = 0; i < kIdlesPerRound; ++i) {
            const double prepareStart = now();
            prepare(i);
            const double start = now();
            preparing += start - prepareStart;
            plugin.dispatch(effEditIdle);
            pump();
            wall += now() - start;
        }
        walls.push_back(wall / kIdlesPerRound * 1e6);
        processors.push_back(std::max(0.0, processorSeconds() - processorStart - preparing) / kIdlesPerRound * 1e6);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(processors.begin(), processors.end());
    return {walls[walls.size() / 2], processors[processors.size() / 2]};
}

// Milliseconds from effEditOpen to the end of the first idle, which paints the whole window from
// the pictures for the zoom; 0 when the editor does not open.
double openMilliseconds(vsthost::HostedPlugin& plugin, HWND parent)
{
    const double start = now();
    if (plugin.dispatch(effEditOpen, 0, 0, parent) != 1)
        return 0.0;
    pump();
    plugin.dispatch(effEditIdle);
    pump();
    return (now() - start) * 1e3;
}

} // namespace

// The zoom the editor opens at, as its menu stores it for the user (REG_SZ "Zoom"); empty text
// removes the value.
void storeZoom(const std::wstring& percent)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Quorvel-audio\\QGWK01", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    if (percent.empty())
        RegDeleteValueW(key, L"Zoom");
    else
        RegSetValueExW(key, L"Zoom", 0, REG_SZ, reinterpret_cast<const BYTE*>(percent.c_str()),
                       static_cast<DWORD>((percent.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

int main(int argc, char** argv)
{
    // qg_editor_timing [--zoom 150|200] PLUGIN.dll
    std::wstring zoom;
    if (argc == 4 && std::string(argv[1]) == "--zoom" && (std::string(argv[2]) == "150" || std::string(argv[2]) == "200")) {
        zoom = std::string(argv[2]) == "150" ? L"150" : L"200";
        argv += 2;
        argc -= 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: qg_editor_timing [--zoom 150|200] PLUGIN.dll\n");
        return 2;
    }
    storeZoom(zoom);
    std::string error;
    auto plugin = vsthost::HostedPlugin::load(argv[1], error);
    if (!plugin) {
        std::fprintf(stderr, "qg_editor_timing: %s\n", error.c_str());
        return 1;
    }
    HWND host = makeHostWindow();
    const double firstOpen = openMilliseconds(*plugin, host);
    if (firstOpen <= 0.0) {
        std::fprintf(stderr, "qg_editor_timing: the editor did not open\n");
        return 1;
    }
    plugin->start(44100.0f, kIdleFrames);
    std::vector<float> loud(kIdleFrames), quiet(kIdleFrames), out(kIdleFrames);
    for (int i = 0; i < kIdleFrames; ++i) {
        loud[static_cast<size_t>(i)] = static_cast<float>(0.9 * std::sin(0.0142 * i));
        quiet[static_cast<size_t>(i)] = static_cast<float>(0.01 * std::sin(0.0142 * i));
    }
    auto processBlock = [&](bool isLoud) {
        float* in = isLoud ? loud.data() : quiet.data();
        float* inputs[] = {in, in};
        float* outputs[] = {out.data(), out.data()};
        plugin->process(inputs, outputs, kIdleFrames);
    };

    const Cost needle = medianCost(*plugin, [&](int i) { processBlock(i % 2 == 0); });
    const Cost repaint = medianCost(*plugin, [&](int i) { plugin->setParameter(4, i % 2 ? 0.25f : 0.75f); });
    std::printf("%-30s %10s %14s %22s\n", "per host idle", "wall us", "processor us", "processor at 33 Hz");
    std::printf("%-30s %10.1f %14.1f %21.2f%%\n", "needle moving (meter area)", needle.wall, needle.processor,
                needle.processor * 33.0 / 1e4);
    std::printf("%-30s %10.1f %14.1f %21.2f%%\n", "after a parameter (window)", repaint.wall, repaint.processor,
                repaint.processor * 33.0 / 1e4);

    // Opening again: the same instance's editor, and a second instance's beside the first.
    std::vector<double> reopens;
    for (int i = 0; i < 5; ++i) {
        plugin->dispatch(effEditClose);
        pump();
        reopens.push_back(openMilliseconds(*plugin, host));
    }
    std::sort(reopens.begin(), reopens.end());
    double besideAnother = 0.0;
    HWND secondHost = makeHostWindow();
    if (auto second = vsthost::HostedPlugin::load(argv[1], error)) {
        besideAnother = openMilliseconds(*second, secondHost);
        second->dispatch(effEditClose);
    }
    DestroyWindow(secondHost);
    std::printf("%-30s %10s\n", "editor open to first paint", "wall ms");
    std::printf("%-30s %10.1f\n", "first in the process", firstOpen);
    std::printf("%-30s %10.1f\n", "same editor again (median)", reopens[reopens.size() / 2]);
    std::printf("%-30s %10.1f\n", "second instance beside", besideAnother);
    plugin->dispatch(effEditClose);
    DestroyWindow(host);
    storeZoom(L"");
    return 0;
}
