// The key opcodes hand the editor the host's key, with the modifier float turned into bits safely.
#include "AEffEditor.h"
#include "AudioEffectX.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Answers only the version request, with kVstVersion; every other request from the effect gets 0,
// so the effect runs without a real host.
VstIntPtr VSTCALLBACK silentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

class SilentEffect : public AudioEffectX {
public:
    SilentEffect() : AudioEffectX(&silentHost, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

class KeyRecorder : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    bool onKeyDown(VstKeyCode& key) override
    {
        last = key;
        return true;
    }
    bool onKeyUp(VstKeyCode& key) override
    {
        last = key;
        return false;
    }
    // Starts with a modifier of 0xee, which no case expects, so a handler that was never reached
    // cannot pass by accident.
    VstKeyCode last{-1, 0, 0xee};
};

} // namespace

TEST(KeyOpcodes, ModifierFloatBecomesBitsOrNone)
{
    SilentEffect effect;
    auto* editor = new KeyRecorder(&effect);
    effect.setEditor(editor);
    AEffect* e = effect.getAeffect();
    const float inf = std::numeric_limits<float>::infinity();
    // A truncated value from 0 through 255 passes as that byte, so 7.9 becomes 7. Anything at or
    // past 256, anything negative, the infinities and NaN all give no modifier instead of wrapped
    // bits.
    const struct {
        float opt;
        unsigned char modifier;
    } cases[] = {{0.0f, 0},       {5.0f, 5},       {255.0f, 255},   {7.9f, 7},  {256.0f, 0},
                 {300.0f, 0},     {-1.0f, 0},      {-0.5f, 0},      {1e20f, 0}, {-1e20f, 0},
                 {inf, 0},        {-inf, 0},       {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // Reset before each dispatch so a modifier left by the previous case cannot satisfy this
        // one.
        editor->last.modifier = 0xee;
        // The dispatcher returns the handler's answer, so onKeyDown's true shows as 1 here and
        // onKeyUp's false as 0 below.
        EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 'a', 3, nullptr, c.opt), 1);
        EXPECT_EQ(editor->last.modifier, c.modifier) << c.opt;
        EXPECT_EQ(editor->last.character, 'a');
        EXPECT_EQ(editor->last.virt, 3);
        editor->last.modifier = 0xee;
        EXPECT_EQ(e->dispatcher(e, effEditKeyUp, 'a', 3, nullptr, c.opt), 0);
        EXPECT_EQ(editor->last.modifier, c.modifier) << c.opt;
    }
}
