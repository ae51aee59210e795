// What a host sees of the built plug-in binary, loaded through its entry point.
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using testsupport::loadPlugin;
using vsthost::HostCall;

namespace {

// The whole flags word is compared with EXPECT_EQ, so the record passes only with exactly these
// four bits and no others.
constexpr VstInt32 kExpectedFlags =
    effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanDoubleReplacing;

// Builds an arrangement whose only meaningful field is the channel count; value-initialisation
// leaves every other field zero.
VstSpeakerArrangement arrangement(int channels)
{
    VstSpeakerArrangement result{};
    result.numChannels = channels;
    result.type = 12345;  // types are ignored; only counts matter
    return result;
}

} // namespace

// Checks the AEffect record field by field as it stands straight after loading, including the
// reserved fields and the future bytes, which must all be zero.
TEST(HostVisible, RecordAfterEntryPoint)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    AEffect* e = plugin->effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numParams, 12);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, kExpectedFlags);
    // Four characters are packed into one 32-bit value with the first character in the top byte.
    EXPECT_EQ(e->uniqueID, ('Q' << 24) | ('G' << 16) | ('W' << 8) | 'K');
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->realQualities, 0);
    EXPECT_EQ(e->offQualities, 0);
    EXPECT_NE(e->object, nullptr);
    EXPECT_EQ(e->user, nullptr);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
    EXPECT_EQ(e->resvd2, 0);
    // Each byte of the future array is checked on its own.
    for (char c : e->future)
        EXPECT_EQ(c, 0);
}

// Exactly eight callbacks reach the host while loading: two version queries passed a null effect,
// then two rounds of a display refresh followed by begin and end edit on parameter 0.
TEST(HostVisible, CallbacksDuringEntryPoint)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    // The recording is read right after loading, before this test dispatches anything, so it holds
    // only what loading itself caused.
    std::vector<HostCall> calls = plugin->host().calls();
    // Reading the stored default bank selects program 0 before its checks, then the
    // constructor selects it again: two rounds of refresh and edit notices.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
    EXPECT_TRUE(calls[0].effectWasNull);
    EXPECT_EQ(calls[1].opcode, audioMasterVersion);
    EXPECT_TRUE(calls[1].effectWasNull);
    // first = 2 checks calls 2 to 4 and first = 5 checks calls 5 to 7; each round is a refresh,
    // then begin edit, then end edit, both on index 0.
    for (std::size_t first : {2u, 5u}) {
        EXPECT_EQ(calls[first].opcode, audioMasterUpdateDisplay);
        EXPECT_EQ(calls[first + 1].opcode, audioMasterBeginEdit);
        EXPECT_EQ(calls[first + 1].index, 0);
        EXPECT_EQ(calls[first + 2].opcode, audioMasterEndEdit);
        EXPECT_EQ(calls[first + 2].index, 0);
    }
}

// A host that answers 0 to the version query gets no effect, and the plug-in stops after that
// first query: exactly one call is recorded, not the two seen on a normal load.
TEST(HostVisible, HostAnsweringVersionZeroGetsNoEffect)
{
    std::string error;
    // The library is opened directly rather than through loadPlugin so the host's version answer
    // can be changed before instantiation.
    auto library = vsthost::PluginLibrary::open(testsupport::pluginPath(), error);
    ASSERT_TRUE(library) << error;
    vsthost::HostSettings settings;
    settings.versionAnswer = 0;
    vsthost::Host host(settings);
    EXPECT_EQ(host.instantiate(*library), nullptr);
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].opcode, audioMasterVersion);
}

// Table-driven check of the integer each opcode returns, one row per opcode and argument pair.
TEST(HostVisible, NumericDispatcherAnswers)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    // One dispatcher call: the opcode with its index and value arguments, and the return the test
    // requires.
    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        VstIntPtr expected;
    };
    // effCanBeAutomated answers 1 for any index, even 500 and -1; effSetTotalSampleToProcess
    // echoes its value (12345 gives 12345); effGetCurrentMidiProgram gives -1; the unknown opcodes
    // 9999 and -7 give 0.
    const Case cases[] = {
        {effOpen, 0, 0, 0},
        {effGetProgram, 0, 0, 0},
        {effIdentify, 0, 0, ('N' << 24) | ('v' << 16) | ('E' << 8) | 'f'},
        {effProcessEvents, 0, 0, 0},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, 11, 0, 1},
        {effCanBeAutomated, 500, 0, 1},
        {effCanBeAutomated, -1, 0, 1},
        {effString2Parameter, 2, 0, 0},
        {effGetPlugCategory, 0, 0, kPlugCategMastering},
        {effOfflineNotify, 0, 0, 0},
        {effOfflinePrepare, 0, 0, 0},
        {effOfflineRun, 0, 0, 0},
        {effProcessVarIo, 0, 0, 0},
        {effSetBypass, 0, 1, 0},
        {effGetVendorVersion, 0, 0, 1200},
        {effVendorSpecific, 0, 0, 0},
        {effGetTailSize, 0, 0, 0},
        {effGetParameterProperties, 0, 0, 0},
        {effGetVstVersion, 0, 0, 2400},
        {effEditGetRect, 0, 0, 0},
        {effEditOpen, 0, 0, 0},
        {effEditKeyDown, 'a', 0, 0},
        {effEditKeyUp, 'a', 0, 0},
        {effSetEditKnobMode, 0, 2, 1},
        {effGetMidiProgramName, 0, 0, 0},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effGetMidiProgramCategory, 0, 0, 0},
        {effHasMidiProgramsChanged, 0, 0, 0},
        {effGetMidiKeyName, 0, 0, 0},
        {effBeginSetProgram, 0, 0, 0},
        {effEndSetProgram, 0, 0, 0},
        {effShellGetNextPlugin, 0, 0, 0},
        {effStartProcess, 0, 0, 0},
        {effStopProcess, 0, 0, 0},
        {effSetTotalSampleToProcess, 0, 12345, 12345},
        {effSetPanLaw, 0, 0, 0},
        {effSetProcessPrecision, 0, 1, 0},
        {effGetNumMidiInputChannels, 0, 0, 0},
        {effGetNumMidiOutputChannels, 0, 0, 0},
        {9999, 0, 0, 0},
        {-7, 0, 0, 0},
    };
    // The opcode is streamed into each failure message, so a failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(plugin->dispatch(c.opcode, c.index, c.value), c.expected) << "opcode " << c.opcode;
}

// Each name query must return 1 and write a NUL-terminated string into the buffer.
TEST(HostVisible, NamesAndVendor)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    char buffer[64];
    // Prefilling with 0x7F means a missing terminator leaves non-zero fill after the text, which
    // EXPECT_STREQ and strlen would then run into.
    std::memset(buffer, 0x7F, sizeof buffer);
    EXPECT_EQ(plugin->dispatch(effGetEffectName, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "Quorvel Graywick");
    EXPECT_EQ(plugin->dispatch(effGetProductString, 0, 0, buffer), 1);
    EXPECT_STREQ(buffer, "Quorvel Graywick - opto compressor");
    EXPECT_EQ(plugin->dispatch(effGetVendorString, 0, 0, buffer), 1);
    // The vendor string is checked only by its length of 16 characters, not by its text.
    EXPECT_EQ(std::strlen(buffer), 16u);
}

// Input indices 0 and 3 are answered and 4 and -1 refused; output indices 0 and 1 are answered and
// 2 refused. Each label carries the index plus one.
TEST(HostVisible, PinProperties)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        // One pin query: which opcode, which index, and the label expected back.
        const char* label;  // null: refused
    };
    const Case cases[] = {
        {effGetInputProperties, 0, "Quorvel Graywick 1 In"},  {effGetInputProperties, 3, "Quorvel Graywick 4 In"},
        {effGetInputProperties, 4, nullptr},                   {effGetInputProperties, -1, nullptr},
        {effGetOutputProperties, 0, "Quorvel Graywick 1 Out"}, {effGetOutputProperties, 1, "Quorvel Graywick 2 Out"},
        {effGetOutputProperties, 2, nullptr},
    };
    for (const Case& c : cases) {
        VstPinProperties pin;
        // Filling the struct with 0x5A and keeping a copy makes any byte the plug-in writes
        // visible when compared.
        std::memset(&pin, 0x5A, sizeof pin);
        VstPinProperties untouched = pin;
        VstIntPtr result = plugin->dispatch(c.opcode, c.index, 0, &pin);
        // A refused query must return 0 and leave every byte of the struct exactly as the host
        // filled it.
        if (!c.label) {
            EXPECT_EQ(result, 0) << c.index;
            EXPECT_EQ(std::memcmp(&pin, &untouched, sizeof pin), 0) << c.index;
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_STREQ(pin.label, c.label);
        // An answered pin is always reported as active and stereo.
        EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
        // Everything past the label's terminator and the flags stays as the host passed it.
        EXPECT_EQ(pin.arrangementType, untouched.arrangementType);
        EXPECT_EQ(std::memcmp(pin.shortLabel, untouched.shortLabel, sizeof pin.shortLabel), 0);
        EXPECT_EQ(std::memcmp(pin.future, untouched.future, sizeof pin.future), 0);
    }
}

// Matching is exact byte for byte: a different letter case, a trailing space and the empty string
// are all answered 0.
TEST(HostVisible, CanDo)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    for (const char* yes : {"offline", "plugAsChannelInsert", "mixDryWet", "1in1out", "1in2out", "2in2out"})
        EXPECT_EQ(plugin->canDo(yes), 1) << yes;
    for (const char* no : {"Offline", "receiveVstMidiEvent", "2in1out", "bypass", "", "2in2out "})
        EXPECT_EQ(plugin->canDo(no), 0) << no;
}

// The value argument carries the address of the input pointer and ptr the address of the output
// pointer; the call returns 0 and sets both pointers to null.
TEST(HostVisible, GetSpeakerArrangementClearsBothPointers)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    VstSpeakerArrangement dummy{};
    VstSpeakerArrangement* input = &dummy;
    VstSpeakerArrangement* output = &dummy;
    // The address of the input pointer must be cast into VstIntPtr to travel in the integer value
    // argument.
    EXPECT_EQ(plugin->dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&input), &output), 0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

// The arrangement decides which buffers feed the right channel; an Off block shows it bit for bit.
TEST(HostVisible, SpeakerArrangementsChooseChannels)
{
    // One arrangement request: input and output channel counts, the return expected from
    // effSetSpeakerArrangement, and which input the right output must match.
    struct Case {
        int ins, outs;
        VstIntPtr result;
        char rightOutput;  // 'L' or 'R': the input it copies; '-': a mono output leaves it untouched
    };
    // Only 1 to 1, 1 to 2 and 2 to 2 are accepted. In 1 to 2 the single input feeds both outputs,
    // so the right output equals the left input. Refused pairs such as 2 to 1, 3 to 2 and 0 to 0
    // leave the right output copying the right input.
    const Case cases[] = {
        {1, 1, 1, '-'}, {1, 2, 1, 'L'}, {2, 2, 1, 'R'}, {2, 1, 0, 'R'}, {3, 2, 0, 'R'}, {0, 0, 0, 'R'},
    };
    for (const Case& c : cases) {
        // A fresh plug-in for each case keeps an arrangement accepted in one case from affecting
        // the next.
        auto plugin = loadPlugin();
        ASSERT_TRUE(plugin);
        VstSpeakerArrangement in = arrangement(c.ins), out = arrangement(c.outs);
        EXPECT_EQ(plugin->dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), c.result);
        plugin->setParameter(0, 0.0f);  // Off
        plugin->start(48000.0f, 4);
        float left[4] = {0.1f, 0.2f, 0.3f, 0.4f}, right[4] = {-0.5f, -0.6f, -0.7f, -0.8f};
        // Zeroed outputs let a channel the plug-in never writes compare equal to the all-zero
        // untouched array.
        float outLeft[4] = {}, outRight[4] = {};
        float* inputs[2] = {left, right};
        float* outputs[2] = {outLeft, outRight};
        plugin->process(inputs, outputs, 4);
        const float untouched[4] = {};
        // 'R' selects the right input, 'L' the left input, and '-' the zero array that an
        // unwritten mono right output must still hold.
        const float* expectedRight = c.rightOutput == 'R' ? right : c.rightOutput == 'L' ? left : untouched;
        EXPECT_EQ(std::memcmp(outLeft, left, sizeof left), 0) << c.ins << "->" << c.outs;
        EXPECT_EQ(std::memcmp(outRight, expectedRight, sizeof right), 0) << c.ins << "->" << c.outs;
    }
}

// Every pointer-taking opcode must return 0 when given a null pointer.
TEST(HostVisible, NullPointersAreRefused)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    for (VstInt32 opcode : {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                            effGetParamName, effEditGetRect, effGetChunk, effString2Parameter,
                            effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties,
                            effSetSpeakerArrangement, effGetSpeakerArrangement, effGetEffectName, effGetVendorString,
                            effGetProductString, effCanDo, effGetParameterProperties, effBeginLoadBank,
                            effBeginLoadProgram})
        EXPECT_EQ(plugin->dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode;
    // effSetChunk given a size of 2408 with a null pointer returns -1 rather than 0.
    EXPECT_EQ(plugin->dispatch(effSetChunk, 0, 2408, nullptr), -1);
    // The name still reads "Current", so the null effSetProgramName above renamed nothing.
    EXPECT_EQ(plugin->programName(), "Current");
}

// Program numbers 0, 5, -1 and 40 are all accepted with 0 and change nothing: the host still sees
// program 0 with the same name and parameter values.
TEST(HostVisible, SetProgramIsIgnored)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    for (VstIntPtr program : {0, 5, -1, 40}) {
        EXPECT_EQ(plugin->dispatch(effSetProgram, 0, program), 0);
        EXPECT_EQ(plugin->dispatch(effGetProgram), 0);
        EXPECT_EQ(plugin->programName(), "Current");
        EXPECT_EQ(plugin->getParameter(2), 0.5f);
        EXPECT_EQ(plugin->getParameter(6), 0.0f);
    }
}

// effClose answers 1.
TEST(HostVisible, CloseReturnsOne)
{
    auto plugin = loadPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->close(), 1);
}
