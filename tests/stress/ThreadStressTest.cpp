// Audio with automation, parameter calls from two more threads, state calls on a fourth and the
// editor on a fifth, all at once, as hosts make them. Run under ThreadSanitizer this also proves every access defined.
#include "StressHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

using namespace stress;

namespace {

constexpr int kBlocks = 1500;
constexpr int kBlockSize = 256;
constexpr int kSubBlock = 32;
constexpr int kEditorCycles = 6;

// The only values any thread stores: two per parameter, so that every saved value can be checked.
float choice(int parameter, unsigned which)
{
    return ((which & 1u) ? 0.75f : 0.25f) + 0.01f * static_cast<float>(parameter);
}

bool isChoice(int parameter, float value)
{
    return value == choice(parameter, 0) || value == choice(parameter, 1);
}

float chunkValue(const unsigned char* chunk, int program, int parameter)
{
    float value;
    std::memcpy(&value, chunk + kChunkRecordsOffset + program * kRecordSize + kNameLength + 4 * parameter,
                sizeof value);
    return value;
}

std::vector<unsigned char> chunkOfChoices(std::vector<unsigned char> chunk, std::mt19937& random)
{
    for (int k = 0; k < kProgramCount; ++k) {
        for (int i = 0; i < kParameterCount; ++i) {
            float value = choice(i, random());
            std::memcpy(&chunk[kChunkRecordsOffset + k * kRecordSize + kNameLength + 4 * i], &value, sizeof value);
        }
    }
    const std::uint32_t index = random() % kProgramCount;
    std::memcpy(&chunk[kChunkIndexOffset], &index, sizeof index);
    return chunk;
}

} // namespace

TEST(Stress, AudioAutomationParameterAndStateThreads)
{
    const Layout& layout = kLayouts[0];
    auto plugin = loadFor(layout);
    ASSERT_TRUE(plugin);
    void* data = nullptr;
    ASSERT_EQ(plugin->dispatch(effGetChunk, 0, 0, &data), kChunkSize);
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::vector<unsigned char> original(bytes, bytes + kChunkSize);
    std::mt19937 random(11);
    std::vector<unsigned char> start = chunkOfChoices(original, random);
    ASSERT_EQ(plugin->dispatch(effSetChunk, 0, kChunkSize, start.data()), 0);
    plugin->start(44100.0f, kBlockSize);

    std::atomic<bool> audioDone{false};
    // The audio thread runs its blocks and on until the GUI thread has done its work too.
    std::atomic<bool> guiDone{false};
    std::atomic<long> badOutputs{0}, badParameters{0}, badTexts{0}, badChunks{0};

    // The audio thread: automation before every 32-frame part of a block, as hosts split blocks.
    std::thread audio([&] {
        const Signal<float> signal = testSignal<float>(2, kBlockSize * 16, 5);
        std::vector<float> left(kBlockSize), right(kBlockSize), outLeft(kBlockSize), outRight(kBlockSize);
        int block = 0;
        for (; block < kBlocks || !guiDone; ++block) {
            const int at = (block % 16) * kBlockSize;
            std::copy_n(signal[0].begin() + at, kBlockSize, left.begin());
            std::copy_n(signal[1].begin() + at, kBlockSize, right.begin());
            for (int part = 0; part < kBlockSize; part += kSubBlock) {
                const int parameter = (block + part / kSubBlock) % kParameterCount;
                plugin->setParameter(parameter, choice(parameter, static_cast<unsigned>(block >> (part / kSubBlock))));
                float* in[2] = {left.data() + part, right.data() + part};
                float* out[2] = {outLeft.data() + part, outRight.data() + part};
                plugin->process(in, out, kSubBlock);
            }
            for (int n = 0; n < kBlockSize; ++n)
                if (!std::isfinite(outLeft[n]) || !std::isfinite(outRight[n]))
                    ++badOutputs;
        }
        figures().processCalls += block * (kBlockSize / kSubBlock);
        figures().frames += static_cast<long long>(block) * kBlockSize;
        figures().parameterCalls += block * (kBlockSize / kSubBlock);
        audioDone = true;
    });

    // Two threads of parameter calls, writing the same values the audio thread writes.
    auto parameterCalls = [&](unsigned seed) {
        std::mt19937 own(seed);
        long calls = 0, texts = 0;
        while (!audioDone) {
            const int parameter = static_cast<int>(own() % kParameterCount);
            plugin->setParameter(parameter, choice(parameter, own()));
            if (!isChoice(parameter, plugin->getParameter(parameter)))
                ++badParameters;
            const std::string display = plugin->parameterDisplay(parameter);
            const std::string name = plugin->parameterName(parameter);
            const std::string label = plugin->parameterLabel(parameter);
            if (display.empty() || display.size() > 12 || name.size() > 12 || label.size() > 12)
                ++badTexts;
            calls += 2;
            texts += 3;
        }
        figures().parameterCalls += calls;
        figures().textCalls += texts;
    };
    std::thread first(parameterCalls, 21u), second(parameterCalls, 22u);

    // The state thread: every saved value must be one some thread stored, never a torn or mixed one.
    std::thread state([&] {
        std::mt19937 own(31);
        long saves = 0, loads = 0;
        while (!audioDone) {
            void* saved = nullptr;
            if (plugin->dispatch(effGetChunk, 0, 0, &saved) != kChunkSize || !saved) {
                ++badChunks;
                break;
            }
            ++saves;
            const auto* chunk = static_cast<const unsigned char*>(saved);
            for (int k = 0; k < kProgramCount; ++k)
                for (int i = 0; i < kParameterCount; ++i)
                    if (!isChoice(i, chunkValue(chunk, k, i)))
                        ++badChunks;
            // Every third load hands back the plug-in's own buffer, as some hosts do.
            if (saves % 3 == 0) {
                if (plugin->dispatch(effSetChunk, 0, kChunkSize, saved) != 0)
                    ++badChunks;
            } else {
                std::vector<unsigned char> next = chunkOfChoices(original, own);
                if (plugin->dispatch(effSetChunk, 0, kChunkSize, next.data()) != 0)
                    ++badChunks;
            }
            ++loads;
        }
        figures().chunkSaves += saves;
        figures().chunkLoads += loads;
    });

#ifndef _WIN32
    // This thread is the GUI's: the editor opened, idled and closed while the others run. (The
    // DLL's window needs a real parent and display; its own tests open it under Wine.)
    int parent = 0;
    int cycles = 0;
    for (; cycles < kEditorCycles; ++cycles) {
        if (plugin->dispatch(effEditOpen, 0, 0, &parent) != 1) {
            ADD_FAILURE() << "the editor did not open";
            break;
        }
        plugin->dispatch(effEditIdle);
        plugin->dispatch(effEditIdle);
        plugin->dispatch(effEditClose);
    }
    figures().editorCycles += cycles;
#endif
    guiDone = true;

    audio.join();
    first.join();
    second.join();
    state.join();
    EXPECT_EQ(badOutputs.load(), 0);
    EXPECT_EQ(badParameters.load(), 0) << "getParameter gave a value no thread stored";
    EXPECT_EQ(badTexts.load(), 0);
    EXPECT_EQ(badChunks.load(), 0) << "a saved chunk held a value no thread stored";
}
