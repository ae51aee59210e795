// What splitting a block at parameter events costs the effect: a block without events against
// the effect's own call, and blocks with a few events.
#include "BlockSplitter.h"
#include "HostedEffect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBlock = 512;

// Each benchmark builds its own rig: an effect resumed at 48 kHz with a 512-frame maximum block,
// and two 512-sample channels of a half-amplitude sine.
struct Rig {
    std::unique_ptr<adapter::HostedEffect> effect = adapter::HostedEffect::create();
    std::vector<double> left = std::vector<double>(kBlock), right = std::vector<double>(kBlock);
    Rig()
    {
        effect->setParameter(0, 0.5f);  // Clear
        effect->setSampleRate(48000.0);
        effect->setMaxBlockSize(kBlock);
        effect->resume();
        for (int i = 0; i < kBlock; ++i)
            left[i] = right[i] = 0.5 * std::sin(0.02 * i);
    }
};

void directCall(benchmark::State& state)
{
    Rig rig;
    // The same buffers are both input and output, so processing is in place and each iteration
    // works on the previous iteration's output.
    double* channels[2] = {rig.left.data(), rig.right.data()};
    AEffect& record = rig.effect->record();
    for (auto _ : state) {
        record.processDoubleReplacing(&record, channels, channels, kBlock);
        benchmark::ClobberMemory();
    }
    // Items are frames, so the report gives frames per second for comparison across the three
    // runs.
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void splitWithoutEvents(benchmark::State& state)
{
    Rig rig;
    double* channels[2] = {rig.left.data(), rig.right.data()};
    for (auto _ : state) {
        // An empty change array runs the splitter's path with nothing to split, to set against
        // directCall.
        adapter::processWithChanges(rig.effect->record(), channels, 2, channels, 2, kBlock,
                                    adapter::ChangeArray{nullptr, 0});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void splitAtFourEvents(benchmark::State& state)
{
    Rig rig;
    double* channels[2] = {rig.left.data(), rig.right.data()};
    // The same four changes go in every iteration, to parameters 5 and 6, with last fields 100,
    // 200, 300 and 400, all inside the 512-frame block.
    const adapter::ParameterChange changes[4] = {{5, 0.4f, 100}, {5, 0.5f, 200}, {6, 0.1f, 300}, {5, 0.45f, 400}};
    for (auto _ : state) {
        adapter::processWithChanges(rig.effect->record(), channels, 2, channels, 2, kBlock,
                                    adapter::ChangeArray{changes, 4});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

BENCHMARK(directCall);
BENCHMARK(splitWithoutEvents);
BENCHMARK(splitAtFourEvents);
BENCHMARK_MAIN();
