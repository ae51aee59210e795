// Cost per frame of each kernel, and of the transcendental work alone (the floor) for comparison.
#include "Kernels.h"
#include "RatioCurves.h"
#include "Transcendentals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// kSignalFrames is 4 seconds of audio: 4 × 44100 = 176400 frames.
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kSignalFrames = kRate * 4;

enum class Programme { Steady, Attacks };

// Steady: a sustained two-tone signal. Attacks: a hit every 100 ms that decays fast, so the envelope
// keeps re-entering its ten-step attack.
const std::vector<double>& signal(Programme programme, int channel)
{
    // The cache is indexed [attacks?][channel], with channel 0 or 1. Each signal is built on its
    // first request and then reused by every benchmark.
    static std::vector<double> cache[2][2];
    std::vector<double>& s = cache[programme == Programme::Attacks][channel];
    if (s.empty()) {
        s.resize(kSignalFrames);
        for (int i = 0; i < kSignalFrames; ++i) {
            const double t = i / kRate;
            // Channel 0 has a 110 Hz fundamental and channel 1 a 165 Hz one, each with a
            // half-amplitude 1234 Hz partial. The sum peaks below 1.5.
            const double tone = std::sin(6.283185307179586 * (110.0 + 55.0 * channel) * t) +
                                0.5 * std::sin(6.283185307179586 * 1234.0 * t);
            // In Attacks, exp(-60 × (t mod 0.1)) restarts at 1 every 100 ms and falls to about
            // 0.0025 by the end of each period. Steady holds it at 0.5.
            const double hit = programme == Programme::Attacks ? std::exp(-std::fmod(t, 0.1) * 60.0) : 0.5;
            s[i] = 0.5 * tone * hit;
        }
    }
    return s;
}

// Fixed settings for one kernel run. The working values are filled before suspend and resume are
// called with them; the remaining WorkingValues fields keep their defaults.
struct KernelSetup {
    dsp::SignalPath path;
    dsp::WorkingValues values;

    explicit KernelSetup(bool valve)
    {
        values.processMode = valve ? dsp::kModeValve : dsp::kModeClear;
        values.ratioIndex = 3;
        values.timeConstant = 0.05;
        values.driveTarget = 8.0;
        values.outputGainTarget = 1.0;
        path.warmUpMeter();
        path.suspend(values);
        path.resume(kRate, values);
    }
};

template <typename Sample>
void kernelBench(benchmark::State& state, bool stereo, bool valve, Programme programme)
{
    KernelSetup setup(valve);
    // The double signal is converted to Sample once, outside the timing loop, so float runs read
    // float input.
    std::vector<Sample> inL(signal(programme, 0).begin(), signal(programme, 0).end());
    std::vector<Sample> inR(signal(programme, 1).begin(), signal(programme, 1).end());
    std::vector<Sample> outL(kBlock), outR(kBlock);
    int offset = 0;
    for (auto _ : state) {
        // Only the inputs move through the signal; both outputs reuse the same 512-sample buffers
        // each iteration.
        const dsp::BlockChannels<Sample> io{inL.data() + offset, inR.data() + offset, outL.data(), outR.data()};
        if (stereo)
            dsp::processStereoBlock(setup.path, setup.values, io, kBlock);
        else
            dsp::processMonoBlock(setup.path, setup.values, io, kBlock);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
        // The offset wraps modulo 176400 − 512 = 175888, so offset + 512 never passes the end.
        // Since 175888 is not a multiple of 512, the wrap lands on new offsets: step 344 gives
        // 176128 − 175888 = 240.
        offset = (offset + kBlock) % (kSignalFrames - kBlock);
    }
    // An iteration-invariant rate multiplies 512e-9 by the iteration count and divides by the
    // time; kInvert flips it to seconds / (iterations × 512 × 1e-9), which is nanoseconds per
    // frame.
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kBlock) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The keyed kernel as the key controls set it: the key (here the other programme) through the 120 Hz
// filter, and Mix 50 %. Compare with the plain kernel's row of the same channels and precision.
void keyedBench(benchmark::State& state)
{
    KernelSetup setup(false);
    // These three settings switch on the keyed kernel. The main input is the Attacks signal and
    // the key is channel 0 of Steady.
    setup.values.externalKey = true;
    setup.values.keyFilterFrequency = 120.0;
    setup.values.mix = 0.5;
    const std::vector<float> inL(signal(Programme::Attacks, 0).begin(), signal(Programme::Attacks, 0).end());
    const std::vector<float> inR(signal(Programme::Attacks, 1).begin(), signal(Programme::Attacks, 1).end());
    const std::vector<float> key(signal(Programme::Steady, 0).begin(), signal(Programme::Steady, 0).end());
    std::vector<float> outL(kBlock), outR(kBlock);
    int offset = 0;
    for (auto _ : state) {
        const dsp::BlockChannels<float> io{inL.data() + offset, inR.data() + offset, outL.data(), outR.data()};
        // Both key channels read the same mono key at the same offset as the main input, so the
        // key stays aligned with the main signal as the offset wraps.
        dsp::processKeyedBlock(setup.path, setup.values, io, key.data() + offset, key.data() + offset, kBlock, true);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
        offset = (offset + kBlock) % (kSignalFrames - kBlock);
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kBlock) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// The transcendental work one sample needs at least: a sine and cosine of the envelope cutoff, a square root
// and one curve evaluation, as independent work over an array (no sample waits for the previous one), with
// the array forms the kernels use.
void floorBench(benchmark::State& state)
{
    std::vector<double> cutoff(kBlock), level(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        // The cutoffs run from 10 Hz to 10 + 0.37 × 511 ≈ 199 Hz, as radians per sample (2πf /
        // 44100). The levels run from 0.01 to about 1.54.
        cutoff[i] = 6.283185307179586 * (10.0 + 0.37 * i) / kRate;
        level[i] = 0.01 + 0.003 * i;
    }
    // The array form follows what vectorPasses reports: AVX when it says Avx, otherwise SSE2.
    const dsp::math::ArrayMath& math =
        dsp::vectorPasses() == dsp::VectorPasses::Avx ? dsp::math::kAvxMath : dsp::math::kSse2Math;
    std::vector<double> sine(kBlock), cosine(kBlock), x(kBlock), arctangent(kBlock);
    for (auto _ : state) {
        double sum = 0.0;
        math.sinCos(cutoff.data(), sine.data(), cosine.data(), kBlock);
        for (int i = 0; i < kBlock; ++i)
            x[i] = 1.2 * std::sqrt(level[i]);
        math.atan(x.data(), arctangent.data(), kBlock);
        for (int i = 0; i < kBlock; ++i)
            sum += sine[i] + cosine[i] + dsp::curveFromTerms(3, x[i] / 1.2, arctangent[i], 0.0);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kBlock) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

// Registration order, which the closing table keeps whatever order the runs took.
std::vector<std::string>& registeredNames()
{
    static std::vector<std::string> names;
    return names;
}

// Registers the floor first, then 2 × 2 × 2 × 2 = 16 kernel runs named like
// "stereo/double/Clear/steady", then the keyed run: 18 in all, each name also kept for the table.
void registerAll()
{
    registeredNames().push_back("floor");
    benchmark::RegisterBenchmark("floor", floorBench);
    for (bool stereo : {true, false})
        for (bool isDouble : {true, false})
            for (bool valve : {false, true})
                for (Programme programme : {Programme::Steady, Programme::Attacks}) {
                    const std::string name = std::string(stereo ? "stereo" : "mono") + "/" +
                                             (isDouble ? "double" : "float") + "/" + (valve ? "Valve" : "Clear") +
                                             "/" + (programme == Programme::Steady ? "steady" : "attacks");
                    registeredNames().push_back(name);
                    if (isDouble)
                        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                            kernelBench<double>(s, stereo, valve, programme);
                        });
                    else
                        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                            kernelBench<float>(s, stereo, valve, programme);
                        });
                }
    registeredNames().push_back("stereo/float/Clear/attacks/keyed-120Hz-mix50");
    benchmark::RegisterBenchmark("stereo/float/Clear/attacks/keyed-120Hz-mix50", keyedBench);
}

// Collects each run's ns/frame and closes with a table of ratios to the floor.
class FloorRatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints each run as the console reporter does, then keeps one ns_per_frame per benchmark name
    // for the closing table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark; without, the single run does.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            auto it = run.counters.find("ns_per_frame");
            if (it == run.counters.end())
                continue;
            // Repetitions and their aggregates share the function name, so all of them map to one
            // Result.
            const std::string name = run.run_name.function_name;
            auto known = std::find_if(results.begin(), results.end(),
                                      [&](const Result& r) { return r.name == name; });
            // A new name is added. A known one is overwritten by a median, or by a plain run only
            // while no median is held. With repetitions, each plain run replaces the one before
            // until the median arrives, and nothing replaces the median after that.
            if (known == results.end())
                results.push_back({name, it->second.value, median});
            else if (median || !known->fromMedian)
                *known = {name, it->second.value, median};
        }
    }

    // The table appears only when a floor was measured above zero. Rows follow registration order
    // and skip benchmarks that did not run. A kernel at 9.0 ns/frame over a 2.0 ns floor prints
    // 4.50.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto floor = std::find_if(results.begin(), results.end(), [](const Result& r) { return r.name == "floor"; });
        if (floor == results.end() || floor->nsPerFrame <= 0.0)
            return;
        const double floorNs = floor->nsPerFrame;
        std::printf("\n%-32s %10s %10s\n", "kernel", "ns/frame", "x floor");
        for (const std::string& name : registeredNames()) {
            auto r = std::find_if(results.begin(), results.end(), [&](const Result& x) { return x.name == name; });
            if (r != results.end())
                std::printf("%-32s %10.2f %10.2f\n", r->name.c_str(), r->nsPerFrame, r->nsPerFrame / floorNs);
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        std::string name;
        double nsPerFrame;
        bool fromMedian;
    };
    std::vector<Result> results;
};

} // namespace

// Initialize takes out the benchmark flags, and any argument left over ends the program with 1.
// Registration has to precede RunSpecifiedBenchmarks, which reports through the ratio reporter.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    FloorRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
