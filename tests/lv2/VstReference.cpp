/*
 * Runs planar input through the VST2 plug-in from testsupport as a host would, so its output can
 * be compared bit for bit. The plug-in is set up with the rate and block size, mono answers to its
 * pin queries and, for one channel, a one-in, one-out speaker arrangement. An optional program is
 * put into the state chunk, then the parameters go on top. Processing runs block by block, with
 * one optional batch of changes at a block boundary.
 */
#include "VstReference.h"

#include "PluginUnderTest.h"
#include "StateImages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lv2test {

std::vector<std::vector<float>> vstProcess(const std::vector<std::vector<float>>& input, const VstSettings& settings)
{
    const bool stereo = input.size() == 2;
    vsthost::HostSettings host;
    host.sampleRate = static_cast<float>(settings.rate);
    host.blockSize = static_cast<VstInt32>(settings.block);
    // In mono only pins above 0 get the answer 1; every answer in stereo is 0.
    host.pinAnswer = [stereo](VstInt32 index, VstIntPtr) -> VstIntPtr { return index == 0 || stereo ? 0 : 1; };
    auto plugin = testsupport::loadPlugin(host);
    // A plug-in that fails to load gives an empty result.
    if (!plugin)
        return {};
    if (!stereo) {
        VstSpeakerArrangement in{}, out{};
        in.numChannels = out.numChannels = 1;
        plugin->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    }
    if (settings.program >= 0) {
        void* data = nullptr;
        const VstIntPtr size = plugin->dispatch(effGetChunk, 0, 0, &data);
        EXPECT_EQ(size, kStateChunkSize);
        // The plug-in's chunk is copied into a buffer of this test's own before the program index
        // is written into it.
        std::vector<unsigned char> chunk(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        writeWord(chunk.data(), kChunkIndexOffset, static_cast<std::uint32_t>(settings.program));
        EXPECT_EQ(plugin->dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 0);
    }
    // Set after the chunk, so these values win over the program's.
    for (const auto& parameter : settings.parameters)
        plugin->setParameter(parameter.first, parameter.second);
    plugin->start(static_cast<float>(settings.rate), static_cast<VstInt32>(settings.block));

    std::vector<std::vector<float>> in = input;
    std::vector<std::vector<float>> output(2, std::vector<float>(input[0].size()));
    const unsigned frames = static_cast<unsigned>(input[0].size());
    // The last block may be shorter: 1000 frames at block 512 give 512 and then 488.
    for (unsigned done = 0; done < frames; done += settings.block) {
        const unsigned n = std::min(settings.block, frames - done);
        // Only an exact block start matches; a changeAt that is not a multiple of block never
        // applies the changes.
        if (done == settings.changeAt)
            for (const auto& change : settings.changes)
                plugin->setParameter(change.first, change.second);
        // In mono, in.size() - 1 is 0, so both input pointers read the one channel.
        float* inputs[2] = {in[0].data() + done, in[in.size() - 1].data() + done};
        float* outputs[2] = {output[0].data() + done, output[1].data() + done};
        plugin->process(inputs, outputs, static_cast<VstInt32>(n));
    }
    // Output always has two buffers for the plug-in; in mono the second is dropped here.
    output.resize(input.size());
    return output;
}

} // namespace lv2test
