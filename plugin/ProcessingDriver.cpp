// The effect's audio side: state transitions, and per block the channel choice and the kernel or Off copy.
#include "Plugin.h"

#include "Editor.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

void Plugin::suspend()
{
    // Both transitions hand the working values to the signal path before the editor's meter is
    // touched.
    signalPath.suspend(working);
    clearEditorMeter();
}

void Plugin::resume()
{
    // The signal path takes the current sample rate here, which is why a rate change waits for the
    // next resume.
    signalPath.resume(getSampleRate(), working);
    refreshEditorMeter();
}

void Plugin::setSampleRate(float rate)
{
    // The sections take a new rate only at the next resume.
    AudioEffect::setSampleRate(rate);
    // Reports no latency after each rate change.
    setInitialDelay(0);
}

void Plugin::clearEditorMeter()
{
    if (windowEditor)
        windowEditor->clearMeter();
}

void Plugin::refreshEditorMeter()
{
    if (windowEditor)
        windowEditor->refreshMeter();
}

template <typename Sample>
dsp::BlockChannels<Sample> Plugin::resolveChannels(Sample** inputs, Sample** outputs)
{
    // The host answers the pin queries; a missing second buffer counts as an unconnected pin.
    Sample* inRight = isInputConnected(1) && stereoInput() && inputs[1] ? inputs[1] : inputs[0];
    // The output side uses the same fallback: with a mono arrangement, an unconnected second pin
    // or a null buffer, right is written into the left buffer.
    Sample* outRight = isOutputConnected(1) && stereoOutput() && outputs[1] ? outputs[1] : outputs[0];
    return {inputs[0], inRight, outputs[0], outRight};
}

void Plugin::setKeyInput(const float* left, const float* right)
{
    floatKey[0] = left;
    // A missing right channel repeats left; a null left clears both.
    floatKey[1] = left ? (right ? right : left) : nullptr;
    // Only one sample type is armed at a time, so the other process call finds no key.
    doubleKey[0] = doubleKey[1] = nullptr;
    // A new key block starts at its first frame.
    keyOffset = 0;
}

void Plugin::setKeyInput(const double* left, const double* right)
{
    doubleKey[0] = left;
    doubleKey[1] = left ? (right ? right : left) : nullptr;
    floatKey[0] = floatKey[1] = nullptr;
    keyOffset = 0;
}

void Plugin::takeKey(const float*& left, const float*& right, VstInt32 sampleFrames)
{
    // Returns the key at the current offset, then advances by the sub-block: with 512 key frames
    // taken as 128 and then 384, the second call starts at frame 128.
    left = floatKey[0] ? floatKey[0] + keyOffset : nullptr;
    right = floatKey[1] ? floatKey[1] + keyOffset : nullptr;
    // Negative counts leave the offset where it is.
    keyOffset += sampleFrames > 0 ? sampleFrames : 0;
}

void Plugin::takeKey(const double*& left, const double*& right, VstInt32 sampleFrames)
{
    left = doubleKey[0] ? doubleKey[0] + keyOffset : nullptr;
    right = doubleKey[1] ? doubleKey[1] + keyOffset : nullptr;
    keyOffset += sampleFrames > 0 ? sampleFrames : 0;
}

// At the three controls' defaults the plain kernels run, so that the output keeps its bits.
template <typename Sample>
bool Plugin::usesKeyControls(const Sample* keyLeft) const
{
    // True only when the key controls are enabled and at least one control is off its default: an
    // external key with a buffer present, a key filter above 0 Hz, or a mix other than 1.
    return keyControlsEnabled() &&
           ((keyLeft && working.externalKey.load(kRelaxed)) || working.keyFilterFrequency.load(kRelaxed) > 0.0 ||
            working.mix.load(kRelaxed) != 1.0);
}

template <typename Sample>
void Plugin::processBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames)
{
    const Sample* keyLeft = nullptr;
    const Sample* keyRight = nullptr;
    // The key is taken before the null checks so the offset still advances for a skipped sub-block
    // and the later ones stay aligned.
    takeKey(keyLeft, keyRight, sampleFrames);
    if (!inputs || !outputs || !inputs[0] || !outputs[0])
        return;
    const dsp::BlockChannels<Sample> channels = resolveChannels(inputs, outputs);
    // Off passes the audio through even when key controls are set.
    if (working.processMode.load(kRelaxed) == dsp::kModeOff) {
        dsp::passThroughBlock(signalPath, channels, sampleFrames);
        return;
    }
    // Stereo here needs both the stereo arrangement and a connected second input pin.
    const bool stereo = stereoInput() && isInputConnected(1);
    if (usesKeyControls(keyLeft)) {
        // With Sidechain off, the key buffer is dropped so the detector listens to the main input,
        // while the filter or mix still apply.
        if (!working.externalKey.load(kRelaxed))
            keyLeft = keyRight = nullptr;
        Sample* outRight = isOutputConnected(1) && stereoOutput() && outputs[1] ? outputs[1] : outputs[0];
        // A mono input feeds the left buffer to both sides.
        const dsp::BlockChannels<Sample> keyed =
            stereo ? channels : dsp::BlockChannels<Sample>{inputs[0], inputs[0], outputs[0], outRight};
        dsp::processKeyedBlock(signalPath, working, keyed, keyLeft, keyRight, sampleFrames, stereo);
        return;
    }
    // A key filter chosen again later starts from rest rather than from the history it had.
    if (keyControlsEnabled())
        signalPath.useKeyFilter(0.0);
    if (stereo) {
        dsp::processStereoBlock(signalPath, working, resolveChannels(inputs, outputs), sampleFrames);
        return;
    }
    // Mono path: only the left input is read, and the output pair follows the same fallback as
    // resolveChannels.
    Sample* outRight = isOutputConnected(1) && stereoOutput() && outputs[1] ? outputs[1] : outputs[0];
    dsp::processMonoBlock(signalPath, working, dsp::BlockChannels<Sample>{inputs[0], inputs[0], outputs[0], outRight},
                          sampleFrames);
}

void Plugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processBlock(inputs, outputs, sampleFrames);
}

void Plugin::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames)
{
    processBlock(inputs, outputs, sampleFrames);
}
