// The floating-point state a host leaves on its threads must not reach the output bits.
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)

namespace {

unsigned short x87ControlWord()
{
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setX87ControlWord(unsigned short word)
{
    __asm__ volatile("fldcw %0" : : "m"(word));
}

// Many Compression, Time and Output values (each derived with pow), each followed by a short block.
std::vector<double> renderParameterSweep()
{
    auto plugin = testsupport::loadPlugin();
    if (!plugin)
        return {};
    plugin->setParameter(0, 0.5f); // Clear
    plugin->start(44100.0f, 256);
    std::vector<double> left(256), right(256), outLeft(256), outRight(256), rendered;
    for (int step = 0; step < 40; ++step) {
        plugin->setParameter(5, step / 39.0f * 0.9731f);
        plugin->setParameter(4, 1.0f - step / 41.0f);
        plugin->setParameter(6, step / 43.0f);
        for (int i = 0; i < 256; ++i) {
            left[i] = 0.5 * std::sin(0.031 * (step * 256 + i));
            right[i] = 0.4 * std::sin(0.017 * (step * 256 + i));
        }
        double* in[2] = {left.data(), right.data()};
        double* out[2] = {outLeft.data(), outRight.data()};
        plugin->process(in, out, 256);
        rendered.insert(rendered.end(), outLeft.begin(), outLeft.end());
        rendered.insert(rendered.end(), outRight.begin(), outRight.end());
    }
    return rendered;
}

} // namespace

// Hosts built with MSVC run the x87 unit at 53-bit precision, MinGW programs at 64 bits.
TEST(HostFloatingPointState, X87PrecisionDoesNotChangeTheOutput)
{
    const unsigned short callers = x87ControlWord();
    setX87ControlWord(0x027F);
    const std::vector<double> double53 = renderParameterSweep();
    const unsigned short after53 = x87ControlWord();
    setX87ControlWord(0x037F);
    const std::vector<double> extended64 = renderParameterSweep();
    const unsigned short after64 = x87ControlWord();
    setX87ControlWord(callers);
    EXPECT_EQ(after53, 0x027F) << "the plug-in leaves the host's setting as it found it";
    EXPECT_EQ(after64, 0x037F);
    ASSERT_EQ(double53.size(), extended64.size());
    ASSERT_FALSE(double53.empty());
    EXPECT_EQ(std::memcmp(double53.data(), extended64.data(), double53.size() * sizeof(double)), 0);
}

#endif
