// How far the plug-in's own transcendental functions move the output from the C library's: every factory
// program, float and double, on the demo loop and on a sine sweep with level steps, against the reference
// model computing with the C library (the model with the plug-in's functions matches the plug-in bit for bit).
// Also which function the difference comes from, by swapping one function at a time.
#include "AudioRig.h"
#include "DrumAndBassLoop.h"
#include "ProgramSelection.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace audiotest;

namespace {

constexpr double kRate = 48000.0;
constexpr double kSeconds = 1.0;

void sweepWithLevelSteps(std::vector<double>& left, std::vector<double>& right)
{
    const int frames = static_cast<int>(kRate * kSeconds);
    left.resize(frames);
    right.resize(frames);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        phase += 6.283185307179586 * (20.0 * std::pow(1000.0, static_cast<double>(i) / frames)) / kRate;
        const double level = std::pow(10.0, (-36.0 + 6.0 * ((i / 4800) % 7)) / 20.0); // -36 .. 0 dBFS
        left[i] = level * std::sin(phase);
        right[i] = 0.9 * left[i];
    }
}

void demoLoop(std::vector<double>& left, std::vector<double>& right)
{
    const demo::StereoBuffer loop = demo::drumAndBassLoop(kSeconds, kRate);
    left.assign(loop.left.begin(), loop.left.end());
    right.assign(loop.right.begin(), loop.right.end());
}

struct Program {
    Settings settings;
    bool off;
};

// The five parameters that shape the sound, as the program sets them.
Program programSettings(int program)
{
    auto plugin = testsupport::loadPlugin();
    if (!plugin || !selectProgram(*plugin, program))
        return {{}, true};
    const Settings s{plugin->getParameter(0), plugin->getParameter(2), plugin->getParameter(4),
                     plugin->getParameter(5), plugin->getParameter(6)};
    return {s, static_cast<int>(2.0 * s.process + 0.5) == 0};
}

// Largest sample difference between the plug-in and the model with the given functions, in dBFS.
template <typename Sample>
double differenceDb(const Settings& settings, const reference::Transcendentals& math,
                    const std::vector<double>& left, const std::vector<double>& right)
{
    Rig rig(Layout::Stereo, kRate, settings, math);
    if (!rig.loaded())
        return 0.0;
    std::vector<Sample> l(left.begin(), left.end()), r(right.begin(), right.end());
    std::vector<Sample> el = l, er = r;
    const int frames = static_cast<int>(l.size());
    for (int offset = 0; offset < frames; offset += 512)
        rig.run(l, r, el, er, offset, std::min(512, frames - offset));
    double largest = 1e-300;
    for (int i = 0; i < frames; ++i)
        largest = std::max({largest, std::fabs(static_cast<double>(l[i]) - el[i]),
                            std::fabs(static_cast<double>(r[i]) - er[i])});
    return 20 * std::log10(largest);
}

// The model with the plug-in's functions except one, taken from the C library.
reference::Transcendentals withLibrary(const std::string& which)
{
    reference::Transcendentals m = reference::kOwnMath;
    const reference::Transcendentals& lib = reference::kLibraryMath;
    if (which == "sin, cos") {
        m.sin = lib.sin;
        m.cos = lib.cos;
    } else if (which == "atan") {
        m.atan = lib.atan;
    } else if (which == "tanh") {
        m.tanh = lib.tanh;
    } else if (which == "pow") {
        m.pow = lib.pow;
    }
    return m;
}

} // namespace

// Below the last bit of 24-bit audio everywhere; prints the largest figure per signal and precision, and
// for the double renders the share of each function.
TEST(LibraryMathDifference, EveryProgramStaysBelowTheLastBitOf24BitAudio)
{
    std::vector<double> loopL, loopR, sweepL, sweepR;
    demoLoop(loopL, loopR);
    sweepWithLevelSteps(sweepL, sweepR);
    const struct {
        const char* name;
        const std::vector<double>& left;
        const std::vector<double>& right;
    } signals[] = {{"demo loop", loopL, loopR}, {"sine sweep with level steps", sweepL, sweepR}};
    const char* functions[] = {"sin, cos", "atan", "tanh", "pow"};
    // -6000 dBFS stands for no difference at all.
    double worst[2][2] = {{-6000, -6000}, {-6000, -6000}};
    double worstPerFunction[4] = {-6000, -6000, -6000, -6000};
    for (int program = 0; program < kFactoryPrograms; ++program) {
        const Program p = programSettings(program);
        if (p.off)
            continue;
        for (int s = 0; s < 2; ++s) {
            const double f = differenceDb<float>(p.settings, reference::kLibraryMath, signals[s].left, signals[s].right);
            const double d = differenceDb<double>(p.settings, reference::kLibraryMath, signals[s].left, signals[s].right);
            EXPECT_LT(f, -140.0) << "program " << program << ", " << signals[s].name << ", float";
            EXPECT_LT(d, -140.0) << "program " << program << ", " << signals[s].name << ", double";
            worst[s][0] = std::max(worst[s][0], f);
            worst[s][1] = std::max(worst[s][1], d);
            if (s == 0)
                for (int k = 0; k < 4; ++k)
                    worstPerFunction[k] = std::max(
                        worstPerFunction[k],
                        differenceDb<double>(p.settings, withLibrary(functions[k]), signals[s].left, signals[s].right));
        }
    }
    for (int s = 0; s < 2; ++s)
        std::printf("%s: largest difference %.1f dBFS in float, %.1f dBFS in double\n", signals[s].name,
                    worst[s][0], worst[s][1]);
    for (int k = 0; k < 4; ++k)
        std::printf("demo loop, double, only %s from the C library: %.1f dBFS\n", functions[k], worstPerFunction[k]);
}
