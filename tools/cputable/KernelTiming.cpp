/*
 * Sets up timing candidates that bypass any plug-in host: a floor that does only the
 * transcendental math per sample, and the stereo kernel in Clear and Valve for double and float.
 * Each kernel candidate has its own Kernel from makeKernel, so its state carries only its own
 * passes. The output buffers, by contrast, are shared scratch that every block overwrites. The
 * Candidates capture this and raw Kernel pointers, so this object must outlive them.
 */
#include "KernelTiming.h"

#include "RatioCurves.h"
#include "Transcendentals.h"

#include <cmath>

namespace cputable {

KernelCandidates::KernelCandidates(const Input& input) : input(input)
{
    for (auto* out : {&outFloat[0], &outFloat[1]})
        out->resize(kBlockFrames);
    for (auto* out : {&outDouble[0], &outDouble[1]})
        out->resize(kBlockFrames);
    for (int i = 0; i < kBlockFrames; ++i) {
        // Builds a ramp of angular cutoffs in radians per sample, from 10 Hz at sample 0 up to 10
        // + 0.37 * 511 = 199.07 Hz at sample 511. The levels run from 0.01 to 1.543.
        cutoff.push_back(6.283185307179586 * (10.0 + 0.37 * i) / kSampleRate);
        level.push_back(0.01 + 0.003 * i);
    }
}

// As the benchmarks set them up: ratio step 3, time 0.05 s, drive x8.
std::unique_ptr<KernelCandidates::Kernel> KernelCandidates::makeKernel(bool valve)
{
    auto kernel = std::make_unique<Kernel>();
    kernel->values.processMode = valve ? dsp::kModeValve : dsp::kModeClear;
    kernel->values.ratioIndex = 3;
    kernel->values.timeConstant = 0.05;
    kernel->values.driveTarget = 8.0;
    kernel->values.outputGainTarget = 1.0;
    // The path is set up from values in this order: meter warm-up, suspend, then resume at the
    // timing sample rate.
    kernel->path.warmUpMeter();
    kernel->path.suspend(kernel->values);
    kernel->path.resume(kSampleRate, kernel->values);
    return kernel;
}

template <typename Sample>
void KernelCandidates::pass(Kernel& kernel, const std::vector<Sample>& left, const std::vector<Sample>& right,
                            std::vector<Sample>* out)
{
    // Each block reads its own slice of the input but writes to the start of the same one-block
    // outputs.
    for (int start = 0; start + kBlockFrames <= input.frames(); start += kBlockFrames) {
        const dsp::BlockChannels<Sample> io{left.data() + start, right.data() + start, out[0].data(), out[1].data()};
        dsp::processStereoBlock(kernel.path, kernel.values, io, kBlockFrames);
    }
}

std::vector<Candidate> KernelCandidates::candidates()
{
    std::vector<Candidate> list;
    // A sine and cosine of the envelope cutoff, a square root and one curve evaluation per sample, as
    // independent work (no sample waits for the previous one), with the array forms the kernels use.
    list.push_back({"floor", [this] {
                        // The math table matches the passes chosen at load, so the floor uses the
                        // same array forms that the kernel runs with in that build.
                        const dsp::math::ArrayMath& math =
                            dsp::vectorPasses() == dsp::VectorPasses::Avx ? dsp::math::kAvxMath : dsp::math::kSse2Math;
                        double sine[kBlockFrames], cosine[kBlockFrames], x[kBlockFrames], arctangent[kBlockFrames];
                        double sum = 0.0;
                        for (int start = 0; start + kBlockFrames <= input.frames(); start += kBlockFrames) {
                            math.sinCos(cutoff.data(), sine, cosine, kBlockFrames);
                            for (int i = 0; i < kBlockFrames; ++i)
                                x[i] = 1.2 * std::sqrt(level[i]);
                            math.atan(x, arctangent, kBlockFrames);
                            for (int i = 0; i < kBlockFrames; ++i)
                                sum += sine[i] + cosine[i] + dsp::curveFromTerms(3, x[i] / 1.2, arctangent[i], 0.0);
                        }
                        // The sum is stored in a member so that the computed values are used.
                        floorSum += sum;
                    }});
    // Each kernel with the element-wise passes the binary chose at load, and with SSE2 where that was AVX.
    std::vector<dsp::VectorPasses> builds{dsp::vectorPasses()};
    // With AVX, the SSE2 forms are timed as a second set, which gives eight kernel candidates
    // instead of four.
    if (builds[0] == dsp::VectorPasses::Avx)
        builds.push_back(dsp::VectorPasses::Sse2);
    for (dsp::VectorPasses build : builds) {
        const std::string passes = build == dsp::VectorPasses::Avx ? " AVX" : " SSE2";
        for (bool valve : {false, true}) {
            const std::string mode = valve ? "Valve" : "Clear";
            kernels.push_back(makeKernel(valve));
            Kernel* d = kernels.back().get();
            list.push_back({"kernel " + mode + " double" + passes, [this, d, build] {
                                // The passes are switched inside every pass because candidates of
                                // both builds run interleaved round by round. Whichever ran last
                                // stays selected afterwards.
                                dsp::useVectorPasses(build);
                                pass(*d, input.leftDouble, input.rightDouble, outDouble);
                            }});
            kernels.push_back(makeKernel(valve));
            Kernel* f = kernels.back().get();
            list.push_back({"kernel " + mode + " float" + passes, [this, f, build] {
                                dsp::useVectorPasses(build);
                                pass(*f, input.leftFloat, input.rightFloat, outFloat);
                            }});
        }
    }
    return list;
}

} // namespace cputable
