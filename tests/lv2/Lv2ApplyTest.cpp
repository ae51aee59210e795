// Debian's lv2apply renders through the bundle what qg-render renders through the VST2 binary,
// bit for bit: factory programs as presets, and settings given in each format's own terms.
#include "Lv2Ports.h"
#include "Lv2TestHost.h"
#include "SoundFile.h"

#include "lv2/presets/presets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace lv2test;

namespace {

// Each test gets its own temporary folder with four input files: the keyed ones go to lv2apply,
// the plain ones to qg-render.
class Lv2Apply : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR is used when it is set and not empty, otherwise /tmp; mkdtemp fills in the XXXXXX
        // in place, which is why the string's own buffer is passed.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qg-lv2apply-test-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        writeInput("stereo.wav", 2);
        writeInput("mono.wav", 1);
        // lv2apply maps a file's channels onto every audio input, the side-chain ones included: its
        // files carry a silent key after the main channels.
        writeInput("stereo-keyed.wav", 2, 2);
        // stereo-keyed.wav holds 2 main and 2 key channels; mono-keyed.wav holds 1 of each.
        writeInput("mono-keyed.wav", 1, 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    // Writes 24000 frames at 48 kHz of the test signal; resize appends keyChannels silent channels
    // after the main ones. The float WAV format keeps the samples exact for the bitwise
    // comparison.
    void writeInput(const std::string& name, int channels, int keyChannels = 0)
    {
        render::SoundFileWriter writer;
        std::string error;
        std::vector<std::vector<float>> signal = testSignal(channels, 24000);
        signal.resize(static_cast<std::size_t>(channels + keyChannels), std::vector<float>(24000, 0.0f));
        ASSERT_TRUE(writer.open(path(name), channels + keyChannels, 48000.0, SF_FORMAT_WAV | SF_FORMAT_FLOAT, error))
            << error;
        ASSERT_TRUE(writer.write(signal, 24000, error)) << error;
        ASSERT_TRUE(writer.commit(error)) << error;
    }

    // Reads the whole file as one vector per channel; it checks with EXPECT, since ASSERT cannot
    // be used in a function that returns a value.
    std::vector<std::vector<float>> samples(const std::string& name)
    {
        render::SoundFileReader reader;
        std::string error;
        EXPECT_TRUE(reader.open(path(name), error)) << error;
        std::vector<std::vector<float>> planar(reader.channels(), std::vector<float>(reader.frames()));
        EXPECT_EQ(reader.read(planar, static_cast<int>(reader.frames())), reader.frames());
        return planar;
    }

    // Runs a command line; its exit code, with its error output kept for the failure message.
    int run(const std::string& command)
    {
        const std::string errors = path("stderr.txt");
        // LV2_PATH points at the folder that holds the bundle, so lv2apply finds it; standard
        // output is thrown away and error output goes to stderr.txt.
        const std::string environment = "LV2_PATH='" + std::string(QG_LV2_BUNDLE) + "/..' ";
        const int status = std::system((environment + command + " >/dev/null 2>'" + errors + "'").c_str());
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        lastErrors = text.str();
        // A command ended by a signal gives -1, which no test accepts as success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // lv2apply with port values, qg-render with VST2 arguments, on the same input file.
    void expectSameRender(const std::string& input, const char* uri, const std::string& ports,
                          const std::string& vstArguments)
    {
        // The keyed name comes from dropping ".wav" (4 characters): "mono.wav" becomes
        // "mono-keyed.wav".
        const std::string keyed = input.substr(0, input.size() - 4) + "-keyed.wav";
        ASSERT_EQ(run(std::string(QG_LV2APPLY) + " -i '" + path(keyed) + "' -o '" + path("lv2.wav") + "' " + ports +
                      " " + uri),
                  0)
            << lastErrors;
        ASSERT_EQ(run(std::string(QG_RENDER_PATH) + " --quiet " + vstArguments + " '" + path(input) + "' '" +
                      path("vst.wav") + "'"),
                  0)
            << lastErrors;
        const auto lv2 = samples("lv2.wav");
        const auto vst = samples("vst.wav");
        // The channel counts must match before sameBits compares the samples.
        ASSERT_EQ(lv2.size(), vst.size());
        EXPECT_TRUE(sameBits(lv2, vst)) << ports << " against " << vstArguments;
    }

    // The preset's port values as lv2apply arguments, read from the bundle through lilv.
    std::string presetPorts(int program)
    {
        Lv2World world;
        char uri[128];
        // The preset URI is the prefix followed by the program in two digits: program 7 gives the
        // prefix then "07".
        std::snprintf(uri, sizeof uri, "%s%02d", lv2ports::kPresetUriPrefix, program);
        LilvNode* preset = world.uri(uri);
        lilv_world_load_resource(world.world(), preset);
        LilvState* state = lilv_state_new_from_world(world.world(), world.map(), preset);
        lilv_node_free(preset);
        std::string arguments;
        if (!state)
            return arguments;
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* user, const void* value, uint32_t, uint32_t) {
                char text[64];
                // Nine significant digits are enough for a float to read back exactly, so lv2apply
                // gets the preset's values bit for bit.
                std::snprintf(text, sizeof text, " -c %s %.9g", symbol,
                              static_cast<double>(*static_cast<const float*>(value)));
                *static_cast<std::string*>(user) += text;
            },
            &arguments);
        lilv_state_free(state);
        return arguments;
    }

    std::string folder;
    std::string lastErrors;
};

} // namespace

TEST_F(Lv2Apply, PresetsRenderAsTheirFactoryPrograms)
{
    const struct {
        int program;
        bool mono;
    } cases[] = {{14, false}, {11, false}, {30, false}, {12, true}, {24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("program " + std::to_string(c.program));
        const std::string ports = presetPorts(c.program);
        ASSERT_FALSE(ports.empty());
        expectSameRender(c.mono ? "mono.wav" : "stereo.wav", c.mono ? lv2ports::kMonoUri : lv2ports::kStereoUri,
                         ports,
                         "--program " + std::to_string(c.program) + (c.mono ? " --mono-layout 1in1out" : ""));
    }
}

TEST_F(Lv2Apply, SettingsInDisplayUnitsRenderAsTheSameVst2Settings)
{
    // Each row: ports in their units, the same setting as the VST2 normalised values a user types.
    expectSameRender("stereo.wav", lv2ports::kStereoUri,
                     "-c process 1 -c ratio 1.2 -c time 1.5 -c compression 7.75 -c output 4",
                     "--set Process=0.5 --set Ratio=0 --set Time=0.15 --set Compression=0.775 --set Output=0.133");
    // The second row puts every setting at its top, the third sets only process and output and
    // leaves the rest at their defaults.
    expectSameRender("stereo.wav", lv2ports::kStereoUri,
                     "-c process 2 -c ratio 10 -c time 0 -c compression 10 -c output 30",
                     "--set Process=1 --set Ratio=1 --set Time=0 --set Compression=1 --set Output=1");
    expectSameRender("stereo.wav", lv2ports::kStereoUri, "-c process 0 -c output 12",
                     "--set Process=0 --set Output=0.4");
    expectSameRender("mono.wav", lv2ports::kMonoUri,
                     "-c process 2 -c ratio 4 -c time 8.5 -c compression 2.25 -c output 17.5",
                     "--mono-layout 1in1out --set Process=1 --set Ratio=0.6666667 --set Time=0.85 "
                     "--set Compression=0.225 --set Output=0.5833333");
}
