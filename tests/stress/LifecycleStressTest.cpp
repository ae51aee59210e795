// Lifecycle orders that real hosts use, strict validators try, or careless hosts get wrong.
#include "StressHost.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace stress;

namespace {

// An effect made through the entry point alone, as a host does before deciding to open it.
class RawEffect {
public:
    // Builds the host with the settings of the first layout, then only creates the effect from the
    // library's entry point and never sends effOpen, so each test picks its own call order. An
    // instance is counted in figures even when opening or creating failed.
    RawEffect() : host(hostFor(kLayouts[0]))
    {
        std::string error;
        library = vsthost::PluginLibrary::open(testsupport::pluginPath(), error);
        EXPECT_TRUE(library) << error;
        if (library)
            effect = host.create(*library);
        EXPECT_NE(effect, nullptr);
        figures().instances++;
    }
    // close() sets effect to null, so a test that already closed the effect explicitly does not
    // get a second effClose here.
    ~RawEffect()
    {
        if (effect)
            close();
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        // Goes straight to the effect's dispatcher with no null check; the tests ASSERT that
        // effect is not null before the first call.
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    VstIntPtr close()
    {
        // The answer is returned so tests can check what effClose reports, and effect is cleared
        // so the destructor skips closing again.
        VstIntPtr answer = dispatch(effClose);
        effect = nullptr;
        return answer;
    }
    // One checked block of stereo float audio.
    bool process(int frames)
    {
        // Outputs start at -7.0, a sentinel: a sample still equal to it after the call counts as
        // unwritten, and any non-finite sample fails as well. The inputs are fresh copies, so the
        // plug-in may write them freely.
        const Signal<float> signal = testSignal<float>(2, frames, 8);
        std::vector<float> out[2] = {std::vector<float>(frames, -7.0f), std::vector<float>(frames, -7.0f)};
        std::vector<float> in[2] = {signal[0], signal[1]};
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        // Calls processReplacing on the AEffect directly, without any start or resume from a
        // wrapper, so the test controls every call that comes before it.
        effect->processReplacing(effect, inputs, outputs, frames);
        figures().processCalls++;
        figures().frames += frames;
        for (const auto& channel : out)
            for (float sample : channel)
                if (!std::isfinite(sample) || sample == -7.0f)
                    return false;
        return true;
    }

    AEffect* effect = nullptr;

private:
    // Declared before library, so library is destroyed first; the destructor body runs close()
    // before either is destroyed, so effClose reaches code that is still loaded.
    vsthost::Host host;
    std::unique_ptr<vsthost::PluginLibrary> library;
};

} // namespace

TEST(Stress, LifecycleQuirks)
{
    RawEffect raw;
    ASSERT_NE(raw.effect, nullptr);
    // Asked before effOpen, and opened twice.
    EXPECT_NE(raw.dispatch(effGetPlugCategory), 0);
    // Queried before effOpen, with no other setup first.
    EXPECT_EQ(raw.dispatch(effGetVstVersion), 2400);
    raw.dispatch(effOpen);
    raw.dispatch(effOpen);
    // Rate and block size only now, then audio without any resume.
    raw.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    raw.dispatch(effSetBlockSize, 0, 1024);
    // No effMainsChanged resume has been sent yet at this point.
    EXPECT_TRUE(raw.process(1024)) << "processing without resume";
    // Suspend and resume three times with audio between, then resume twice in a row.
    for (int k = 0; k < 3; ++k) {
        // effMainsChanged with value 0 suspends and with 1 resumes, so the blocks of 300, 301 and
        // 302 frames each follow a fresh resume.
        raw.dispatch(effMainsChanged, 0, 0);
        raw.dispatch(effMainsChanged, 0, 1);
        EXPECT_TRUE(raw.process(300 + k)) << "after resume " << k;
    }
    // A second resume with no suspend between it and the last one.
    raw.dispatch(effMainsChanged, 0, 1);
    EXPECT_TRUE(raw.process(64));
    // Closed while still resumed.
    EXPECT_EQ(raw.close(), 1);
}

TEST(Stress, FullCyclesAndSuspendBeforeAnything)
{
    // Four fresh instances. Even cycles run at 96000 Hz and odd cycles at 44100 Hz, so a rate
    // change also happens across instances.
    for (int cycle = 0; cycle < 4; ++cycle) {
        RawEffect raw;
        ASSERT_NE(raw.effect, nullptr);
        raw.dispatch(effMainsChanged, 0, 0);  // suspend before anything ran
        raw.dispatch(effOpen);
        raw.dispatch(effSetSampleRate, 0, 0, nullptr, cycle % 2 ? 44100.0f : 96000.0f);
        raw.dispatch(effSetBlockSize, 0, 512);
        raw.dispatch(effMainsChanged, 0, 1);
        raw.dispatch(effStartProcess);
        EXPECT_TRUE(raw.process(512)) << "cycle " << cycle;
        raw.dispatch(effStopProcess);
        raw.dispatch(effMainsChanged, 0, 0);
        // Every cycle ends suspended and closed, and effClose is expected to answer 1.
        EXPECT_EQ(raw.close(), 1);
    }
}

TEST(Stress, EditorCallsWhileItIsClosed)
{
    auto plugin = loadFor(kLayouts[0]);
    ASSERT_TRUE(plugin);
    ERect* rect = nullptr;
    // The editor was never opened; this call gets a real place to write the rectangle.
    plugin->dispatch(effEditGetRect, 0, 0, &rect);
    EXPECT_EQ(plugin->dispatch(effEditGetRect), 0) << "no place to write the rectangle";
    // Every editor opcode is sent with a null pointer while no editor exists. The answers are not
    // checked; the render at the end shows the effect survived them.
    for (VstInt32 opcode : {effEditClose, effEditIdle, effEditTop, effEditSleep, effEditDraw, effEditMouse, effEditKey})
        plugin->dispatch(opcode, 0, 0, nullptr);
    EXPECT_EQ(plugin->dispatch(effEditClose), 0);
    plugin->dispatch(effEditKeyDown, 'a', 0, nullptr, 1.0f);
    plugin->dispatch(effEditKeyUp, 'a', 0, nullptr, 1.0f);
    plugin->dispatch(effSetEditKnobMode, 0, 2);
    plugin->start(44100.0f, 256);
    Signal<float> output;
    EXPECT_TRUE(render(*plugin, kLayouts[0], testSignal<float>(2, 256, 1), {256}, output));
}

TEST(Stress, UnknownOpcodesAnswerZero)
{
    auto plugin = loadFor(kLayouts[0]);
    ASSERT_TRUE(plugin);
    std::vector<unsigned char> buffer(4096, 0);
    // Each opcode after effGetNumMidiOutputChannels, up to 399, is sent twice: once with nothing,
    // and once with -1 as index and value and a zeroed 4096-byte buffer to write into.
    for (VstInt32 opcode = effGetNumMidiOutputChannels + 1; opcode < 400; ++opcode) {
        EXPECT_EQ(plugin->dispatch(opcode, 0, 0, nullptr), 0) << opcode;
        EXPECT_EQ(plugin->dispatch(opcode, -1, -1, buffer.data(), 1.0f), 0) << opcode;
    }
    // Negative opcodes and both ends of the 32-bit range.
    for (VstInt32 opcode : {-1, -2, -100, 0x7fffffff, -0x7fffffff - 1})
        EXPECT_EQ(plugin->dispatch(opcode, 3, 3, buffer.data()), 0) << opcode;
    // After all the unknown opcodes, a normal query still gets an answer.
    EXPECT_EQ(plugin->parameterName(0).empty(), false) << "still answering";
}
