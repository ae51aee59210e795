/*
 * Holds the path's lifecycle around processing: warmUpMeter settles the meter smoother and keeps a
 * copy, rewind restores that copy with fresh noise, suspend clears the detector and parks the
 * glides at their targets, and resume retunes every section for the host's rate. useKeyFilter
 * touches the key high-pass only when its frequency changes, so its state survives between blocks.
 */
#include "SignalPath.h"

#include <cmath>
#include <initializer_list>

namespace dsp {

void SignalPath::warmUpMeter()
{
    meterSmoother.reset();
    meterSmoother.update();
    const double rest = meterGain.load(std::memory_order_relaxed);
    // The cleared smoother is fed the published meter value for 44100 steps so that its state
    // settles there.
    for (int i = 0; i < 44100; ++i)
        meterSmoother.step(rest);
    meterAtRest = meterSmoother;
}

void SignalPath::rewind()
{
    noise = NoiseGenerator();
    meterSmoother = meterAtRest;
}

void SignalPath::suspend(const WorkingValues& values)
{
    drive = values.driveTarget.load(std::memory_order_relaxed);
    outputGain = values.outputGainTarget.load(std::memory_order_relaxed);
    for (Biquad* section : {&sidechainHighpassL, &sidechainHighpassR, &envelopeFilter, &fastSmoother, &slowSmoother}) {
        section->update();
        section->reset();
    }
    meterGain.store(1.0, std::memory_order_relaxed);
    envelope = 0.0001;
    keyHighpassL.reset();
    keyHighpassR.reset();
}

void SignalPath::resume(double hostRate, const WorkingValues& values)
{
    // The meter smoother takes the host's rate as reported; only a rate that cannot be a rate at all
    // (zero, negative, not finite) is replaced, as it would leave the meter non-numeric for good.
    const bool usableRate = std::isfinite(hostRate) && hostRate > 0.0;
    meterSmoother.setSampleRate(usableRate ? hostRate : 44100.0);
    meterSmoother.setFrequency(7.0 / 3.0);
    denormalBias = 1e-17;

    // Detector sections accept 20000..200000 Hz only, so 8000 or 384000 falls back to 44100 while
    // the meter above keeps the host's rate.
    const double rate = hostRate >= 20000.0 && hostRate <= 200000.0 ? hostRate : 44100.0;
    envelopeFilter.setSampleRate(rate);
    envelopeFilter.update();
    envelopeFilter.reset();
    fastSmoother.setSampleRate(rate);
    fastSmoother.setFrequency(5.0);
    fastSmoother.setQ(0.5);
    fastSmoother.update();
    fastSmoother.reset();
    slowSmoother.setSampleRate(rate);
    slowSmoother.setFrequency(2.0);
    slowSmoother.setQ(0.5);
    slowSmoother.update();
    slowSmoother.reset();
    for (Biquad* section : {&sidechainHighpassL, &sidechainHighpassR}) {
        section->setSampleRate(rate);
        section->update();
        section->reset();
    }

    for (Biquad* section : {&keyHighpassL, &keyHighpassR}) {
        section->setSampleRate(rate);
        section->reset();
    }

    drive = values.driveTarget.load(std::memory_order_relaxed);
    outputGain = values.outputGainTarget.load(std::memory_order_relaxed);
}

void SignalPath::useKeyFilter(double frequency)
{
    if (frequency == keyFilterInUse)
        return;
    keyFilterInUse = frequency;
    // Zero, negative and NaN are recorded but leave the sections as they were; a NaN never
    // compares equal, so it reaches here on each call.
    if (!(frequency > 0.0))
        return;
    for (Biquad* section : {&keyHighpassL, &keyHighpassR}) {
        section->setFrequency(frequency);
        section->reset();
    }
}

} // namespace dsp
