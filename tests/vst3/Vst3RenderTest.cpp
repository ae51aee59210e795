// The VST3 module renders the bits of the VST2 build: every factory program against the committed
// table, and automation points inside a block against VST2 blocks split by hand at those frames.
#include "PluginUnderTest.h"
#include "RenderInput.h"
#include "Vst3UnderTest.h"

#include <algorithm>
#include <cstring>

namespace {

// One row of the committed table: a program, whether it renders in double, and the 64-bit FNV-1a
// hash of its left channel followed by its right.
struct RenderedBits {
    int program;
    bool doublePrecision;
    std::uint64_t hash;
};

// Row order matters: the odd-block check below compares program 7 in float with row 14, and the
// test expects exactly 66 rows.
const RenderedBits kCommitted[] = {
#include "RenderedBits.inc"
};

// Selects the program in the plug-in's state: four bytes at offset 12 in host byte order, then
// reloads it; states under 16 bytes cannot hold them and return false.
bool selectProgram(vst3host::Vst3Plugin& plugin, std::int32_t program)
{
    std::vector<unsigned char> state = plugin.state();
    if (state.size() < 16)
        return false;
    std::memcpy(state.data() + 12, &program, sizeof program);  // the chunk's current program
    return plugin.setState(state) == vst3::kResultOk;
}

template <typename Sample>
std::uint64_t renderHash(int program, int blockSize)
{
    auto plugin = vst3test::makePlugin();
    if (!plugin)
        return 0;
    EXPECT_TRUE(selectProgram(*plugin, program)) << program;
    EXPECT_TRUE(plugin->start(rendertest::kRenderRate, blockSize, sizeof(Sample) == 8 ? vst3::kSample64 : vst3::kSample32));
    std::vector<double> left, right;
    rendertest::renderInput(left, right);
    // Processing is in place: each block's input and output pointers both point into l and r at
    // the block's offset.
    std::vector<Sample> l(left.begin(), left.end()), r(right.begin(), right.end());
    for (int offset = 0; offset < rendertest::kRenderFrames; offset += blockSize) {
        // The final block is shorter when fewer than blockSize frames remain.
        const int n = std::min(blockSize, rendertest::kRenderFrames - offset);
        Sample* channels[2] = {l.data() + offset, r.data() + offset};
        EXPECT_EQ(plugin->process(channels, channels, n), vst3::kResultOk);
    }
    // Seeded with the FNV-1a 64-bit offset basis; the left hash seeds the right, so swapping
    // channels changes the result.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    hash = rendertest::fnv1a(l.data(), l.size() * sizeof(Sample), hash);
    return rendertest::fnv1a(r.data(), r.size() * sizeof(Sample), hash);
}

} // namespace

TEST(Vst3RenderedBits, EveryProgramRendersTheVst2Bits)
{
    ASSERT_EQ(sizeof kCommitted / sizeof kCommitted[0], 66u);
    for (const RenderedBits& expected : kCommitted) {
        const std::uint64_t hash = expected.doublePrecision ? renderHash<double>(expected.program, 512)
                                                            : renderHash<float>(expected.program, 512);
        EXPECT_EQ(hash, expected.hash) << "program " << expected.program << (expected.doublePrecision ? " double" : " float");
    }
    // Odd block sizes split nothing in the effect's output.
    for (int blockSize : {1, 37})
        EXPECT_EQ(renderHash<float>(7, blockSize), kCommitted[14].hash) << "blocks of " << blockSize;
}

namespace {

// Frame counts from the start of the render; renderVst3 turns it into an offset within its block,
// e.g. frame 700 lands in the block starting at 512 at offset 188.
struct Point {
    int frame;  // within the whole render
    int parameter;
    float value;
};

// Points at block starts, inside blocks, two at one frame, and one at a block's last frame.
const Point kPoints[] = {
    {0, 5, 0.8f}, {100, 2, 1.0f}, {300, 6, 0.2f}, {300, 5, 0.3f}, {301, 0, 0.5f}, {511, 4, 0.9f},
    {512, 2, 0.0f}, {700, 0, 1.0f}, {1023, 5, 1.0f}, {1500, 6, 0.9f}, {2047, 4, 0.1f},
};
constexpr int kBlock = 512;
constexpr int kFrames = 4 * kBlock;

// Renders program 3 in four blocks of 512 frames, passing each block the points that fall in it as
// sample offsets, and returns left followed by right.
template <typename Sample>
std::vector<Sample> renderVst3(std::vector<Sample> l, std::vector<Sample> r)
{
    auto plugin = vst3test::makePlugin();
    EXPECT_TRUE(selectProgram(*plugin, 3));
    EXPECT_TRUE(plugin->start(48000.0, kBlock, sizeof(Sample) == 8 ? vst3::kSample64 : vst3::kSample32));
    vst3host::ParameterChanges changes;
    for (int start = 0; start < kFrames; start += kBlock) {
        changes.clear();
        for (const Point& point : kPoints)
            if (point.frame >= start && point.frame < start + kBlock)
                changes.add(static_cast<vst3::ParamID>(point.parameter), point.frame - start, point.value);
        Sample* channels[2] = {l.data() + start, r.data() + start};
        EXPECT_EQ(plugin->process(channels, channels, kBlock, &changes), vst3::kResultOk);
    }
    l.insert(l.end(), r.begin(), r.end());
    return l;
}

template <typename Sample>
std::vector<Sample> renderVst2(std::vector<Sample> l, std::vector<Sample> r)
{
    // Sets program 3 through the chunk as selectProgram does, then processes in spans cut at each
    // point's frame, setting the parameter between spans; kPoints must stay sorted by frame, or a
    // change would land late.
    auto plugin = testsupport::loadPlugin();
    void* current = nullptr;
    const VstIntPtr size = plugin->dispatch(effGetChunk, 0, 0, &current);
    std::vector<unsigned char> chunk(static_cast<unsigned char*>(current), static_cast<unsigned char*>(current) + size);
    const std::int32_t program = 3;
    std::memcpy(chunk.data() + 12, &program, sizeof program);
    plugin->dispatch(effSetChunk, 0, size, chunk.data());
    plugin->start(48000.0f, kBlock);
    int position = 0;
    for (std::size_t i = 0; i <= sizeof kPoints / sizeof kPoints[0]; ++i) {
        // One pass past the last point renders the tail: after frame 2047 the final span runs to
        // kFrames, one frame. Points at frame 0 or sharing frame 300 give empty spans and only set
        // parameters.
        const int until = i < sizeof kPoints / sizeof kPoints[0] ? kPoints[i].frame : kFrames;
        if (until > position) {
            Sample* channels[2] = {l.data() + position, r.data() + position};
            plugin->process(channels, channels, until - position);
            position = until;
        }
        if (i < sizeof kPoints / sizeof kPoints[0])
            plugin->setParameter(kPoints[i].parameter, kPoints[i].value);
    }
    l.insert(l.end(), r.begin(), r.end());
    return l;
}

template <typename Sample>
void expectSameBits()
{
    std::vector<double> left, right;
    rendertest::renderInput(left, right);
    std::vector<Sample> l(left.begin(), left.begin() + kFrames), r(right.begin(), right.begin() + kFrames);
    const std::vector<Sample> vst3 = renderVst3(l, r);
    const std::vector<Sample> vst2 = renderVst2(l, r);
    ASSERT_EQ(vst3.size(), vst2.size());
    EXPECT_EQ(std::memcmp(vst3.data(), vst2.data(), vst3.size() * sizeof(Sample)), 0);
    // Equal bits would prove nothing if the effect left its input untouched.
    EXPECT_NE(std::memcmp(vst3.data(), l.data(), kFrames * sizeof(Sample)), 0) << "the render changed nothing";
}

} // namespace

TEST(Vst3SampleAccurate, PointsInsideBlocksMatchVst2BlocksSplitAtTheirFrames)
{
    expectSameBits<float>();
    expectSameBits<double>();
}
