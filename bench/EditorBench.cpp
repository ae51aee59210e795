// Cost of the editor's idle on the window-free frame (cairo drawing): the idle that moves the
// needle, and the whole-window repaint after a parameter change, with the area each repaints.
#include "Editor.h"
#include "PluginEntry.h"
#include "platform/Platform.h"
#include "platform/memory/MemoryPlatformFrame.h"
#include "platform/PlatformHooks.h"

#include "AudioEffect.h"
#include "CPresetSystemEffect.h"
#include "StateImages.h"
#include "CFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qgui;

// The window-free frame, counting the pixels it is asked to repaint.
class CountingWindow : public IPlatformFrame {
public:
    CountingWindow(std::unique_ptr<IPlatformFrame> window, double& pixels) : window(std::move(window)), pixels(pixels) {}
    void* getNativeHandle() const override { return window->getNativeHandle(); }
    CRect getSize() const override { return window->getSize(); }
    bool setSize(const CRect& size) override { return window->setSize(size); }
    bool setScale(double scale) override { return window->setScale(scale); }
    double getScale() const override { return window->getScale(); }
    void invalidRect(const CRect& area) override
    {
        pixels += area.getWidth() * area.getHeight();
        window->invalidRect(area);
    }
    void updateNow() override { window->updateNow(); }
    bool startTimer(uint32_t milliseconds) override { return window->startTimer(milliseconds); }
    void stopTimer() override { window->stopTimer(); }
    bool isTimerRunning() const override { return window->isTimerRunning(); }
    void setMouseCapture(bool captured) override { window->setMouseCapture(captured); }
    void takeFocus() override { window->takeFocus(); }
    int popupMenu(const PopupMenuRequest& request) override { return window->popupMenu(request); }
    std::unique_ptr<IPlatformTextEdit> createTextEdit(ITextEditOwner& owner, const TextEditRequest& request) override
    {
        return window->createTextEdit(owner, request);
    }
    bool copyPixels(PixelImage& out) const override { return window->copyPixels(out); }

private:
    std::unique_ptr<IPlatformFrame> window;
    double& pixels;
};

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// An effect with its editor open, as a host has it, at the zoom in percent, and audio that swings
// the meter.
struct OpenEditor {
    explicit OpenEditor(int zoom = 100)
    {
        Editor::setDefaultZoom(zoom);
        auto previous = platform::setPlatformFrameHook([this](IPlatformFrameCallback& frame, const CRect& size, void*) {
            return std::unique_ptr<IPlatformFrame>(
                std::make_unique<CountingWindow>(platform::createMemoryPlatformFrame(frame, size, nullptr), paintedPixels));
        });
        effect = pluginMainEntry(&benchHost);
        effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f);
        platform::setPlatformFrameHook(std::move(previous));
        Editor::setDefaultZoom(0);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        for (int which = 0; which < 2; ++which) {
            auto& s = which ? quiet : loud;
            s.resize(kIdleFrames);
            for (int i = 0; i < kIdleFrames; ++i)
                s[static_cast<size_t>(i)] = static_cast<float>((which ? 0.01 : 0.9) * std::sin(0.0142 * i));
        }
        out.resize(kIdleFrames);
        idle();
        idle();
    }
    ~OpenEditor()
    {
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    // 30 ms of audio, alternately loud and quiet, so that every idle has a new needle position.
    void process(bool loudBlock)
    {
        float* in = loudBlock ? loud.data() : quiet.data();
        float* inputs[] = {in, in};
        float* outputs[] = {out.data(), out.data()};
        effect->processReplacing(effect, inputs, outputs, kIdleFrames);
    }
    void idle() { effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f); }

    static constexpr int kIdleFrames = 1323;
    AEffect* effect = nullptr;
    int parent = 0;
    double paintedPixels = 0.0;
    std::vector<float> loud, quiet, out;
};

// One host idle at 33 Hz: the needle set by the previous idle is painted, a new value set.
void idleMovingNeedle(benchmark::State& state, int zoom)
{
    OpenEditor editor(zoom);
    bool loud = true;
    editor.paintedPixels = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.process(loud = !loud);
        state.ResumeTiming();
        editor.idle();
    }
    // At 33 idles a second the editor's share of one core is 33 x the time per idle.
    state.counters["pixels_per_idle"] = editor.paintedPixels / static_cast<double>(state.iterations());
}
void BM_IdleMovingNeedle(benchmark::State& state)
{
    idleMovingNeedle(state, 100);
}
BENCHMARK(BM_IdleMovingNeedle)->Unit(benchmark::kMicrosecond);
// The same at 200 %: four times the pixels, from the pictures drawn for it. (pixels_per_idle
// counts editor pixels, as the views ask for them.)
void BM_IdleMovingNeedleAt200(benchmark::State& state)
{
    idleMovingNeedle(state, 200);
}
BENCHMARK(BM_IdleMovingNeedleAt200)->Unit(benchmark::kMicrosecond);

// The idle after a parameter change: the whole window is repainted.
void idleAfterParameterChange(benchmark::State& state, int zoom)
{
    OpenEditor editor(zoom);
    float value = 0.0f;
    editor.paintedPixels = 0.0;
    for (auto _ : state) {
        value = value > 0.5f ? 0.25f : 0.75f;
        editor.effect->setParameter(editor.effect, 4, value);
        editor.idle();
    }
    state.counters["pixels_per_idle"] = editor.paintedPixels / static_cast<double>(state.iterations());
}
void BM_IdleAfterParameterChange(benchmark::State& state)
{
    idleAfterParameterChange(state, 100);
}
BENCHMARK(BM_IdleAfterParameterChange)->Unit(benchmark::kMicrosecond);
void BM_IdleAfterParameterChangeAt200(benchmark::State& state)
{
    idleAfterParameterChange(state, 200);
}
BENCHMARK(BM_IdleAfterParameterChangeAt200)->Unit(benchmark::kMicrosecond);

// An idle with nothing to paint: what an open, untouched editor costs.
void BM_IdleNothingChanged(benchmark::State& state)
{
    OpenEditor editor;
    for (auto _ : state)
        editor.idle();
}
BENCHMARK(BM_IdleNothingChanged)->Unit(benchmark::kMicrosecond);

// Opening the editor as a host does: effEditOpen at the zoom, then the first idle, which paints
// the whole window from the pictures drawn for that zoom; then effEditClose.
struct EditorOpening {
    explicit EditorOpening(int zoom) : zoom(zoom) {}
    AEffect* makeEffect() { return pluginMainEntry(&benchHost); }
    void openPaintAndClose(AEffect* effect)
    {
        Editor::setDefaultZoom(zoom);
        auto previous = platform::setPlatformFrameHook(&platform::createMemoryPlatformFrame);
        effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f);
        platform::setPlatformFrameHook(std::move(previous));
        Editor::setDefaultZoom(0);
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    int zoom;
    int parent = 0;
};

// The first open in a new instance while no other editor is open.
void BM_EditorOpenNewInstance(benchmark::State& state)
{
    EditorOpening opening(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AEffect* effect = opening.makeEffect();
        opening.openPaintAndClose(effect);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}
BENCHMARK(BM_EditorOpenNewInstance)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The same instance's editor closed and opened again.
void BM_EditorReopen(benchmark::State& state)
{
    EditorOpening opening(static_cast<int>(state.range(0)));
    AEffect* effect = opening.makeEffect();
    opening.openPaintAndClose(effect);
    for (auto _ : state)
        opening.openPaintAndClose(effect);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(BM_EditorReopen)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// A new instance's first open while another instance's editor is open at the same zoom.
void BM_EditorOpenBesideAnother(benchmark::State& state)
{
    OpenEditor other(static_cast<int>(state.range(0)));
    EditorOpening opening(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AEffect* effect = opening.makeEffect();
        opening.openPaintAndClose(effect);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
}
BENCHMARK(BM_EditorOpenBesideAnother)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// What the LV2 editor adds to each idle: its bank as an image, compared with the bank last agreed
// with the effect.
void BM_LV2BankCheckPerIdle(benchmark::State& state)
{
    AEffect* record = pluginMainEntry(&benchHost);
    auto* effect = static_cast<CPresetSystemEffect*>(static_cast<AudioEffect*>(record->object));
    std::vector<unsigned char> image(kStateChunkSize), agreed(kStateChunkSize);
    effect->writeChunkImage(agreed.data());
    for (auto _ : state) {
        effect->writeChunkImage(image.data());
        benchmark::DoNotOptimize(std::memcmp(image.data(), agreed.data(), image.size()));
    }
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(BM_LV2BankCheckPerIdle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
