// Every factory program renders the same bits in every binary (the Linux .so, the 64-bit and the 32-bit DLL),
// in float and in double, at any block size. Each build compares its own renders with one committed table
// of hashes, so that a difference between binaries shows as a failure in one of them.
#include "PluginUnderTest.h"
#include "ProgramSelection.h"
#include "RenderInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct RenderedBits {
    int program;
    bool doublePrecision;
    std::uint64_t hash;
};

// Written by this test when QG_WRITE_RENDERED_BITS names a file (see the README).
const RenderedBits kCommitted[] = {
#include "RenderedBits.inc"
};

constexpr int kPrograms = audiotest::kFactoryPrograms;
using rendertest::fnv1a;
constexpr int kFrames = rendertest::kRenderFrames;
constexpr double kRate = rendertest::kRenderRate;

template <typename Sample>
std::uint64_t renderHash(int program, int blockSize)
{
    auto plugin = testsupport::loadPlugin();
    if (!plugin)
        return 0;
    EXPECT_TRUE(audiotest::selectProgram(*plugin, program)) << program;
    plugin->start(static_cast<float>(kRate), blockSize);
    std::vector<double> left, right;
    rendertest::renderInput(left, right);
    std::vector<Sample> l(left.begin(), left.end()), r(right.begin(), right.end());
    for (int offset = 0; offset < kFrames; offset += blockSize) {
        const int n = std::min(blockSize, kFrames - offset);
        Sample* channels[2] = {l.data() + offset, r.data() + offset};
        plugin->process(channels, channels, n);
    }
    std::uint64_t hash = 0xcbf29ce484222325ull;
    hash = fnv1a(l.data(), l.size() * sizeof(Sample), hash);
    return fnv1a(r.data(), r.size() * sizeof(Sample), hash);
}

} // namespace

TEST(RenderedBits, EveryProgramMatchesTheCommittedHashAtEveryBlockSize)
{
    const char* writeTo = std::getenv("QG_WRITE_RENDERED_BITS");
    std::FILE* out = writeTo ? std::fopen(writeTo, "w") : nullptr;
    if (writeTo) {
        ASSERT_NE(out, nullptr) << writeTo;
    }
    if (!out) {
        ASSERT_EQ(sizeof kCommitted / sizeof kCommitted[0], 2u * kPrograms) << "the table lacks programs";
    }
    int index = 0;
    for (int program = 0; program < kPrograms; ++program) {
        for (bool doublePrecision : {false, true}) {
            std::uint64_t first = 0;
            for (int blockSize : {512, 1, 37, 4096}) {
                const std::uint64_t hash = doublePrecision ? renderHash<double>(program, blockSize)
                                                           : renderHash<float>(program, blockSize);
                if (blockSize == 512)
                    first = hash;
                EXPECT_EQ(hash, first) << "program " << program << (doublePrecision ? " double" : " float")
                                       << ", blocks of " << blockSize;
                if (blockSize == 1 && hash != first)
                    break;
            }
            if (out) {
                std::fprintf(out, "{%d, %s, 0x%016llxull},\n", program, doublePrecision ? "true" : "false",
                             static_cast<unsigned long long>(first));
                continue;
            }
            const RenderedBits& expected = kCommitted[index++];
            EXPECT_EQ(expected.program, program);
            EXPECT_EQ(expected.doublePrecision, doublePrecision);
            EXPECT_EQ(expected.hash, first) << "program " << program << (doublePrecision ? " double" : " float");
        }
    }
    if (out)
        std::fclose(out);
}
