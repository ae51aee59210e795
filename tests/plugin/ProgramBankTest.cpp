// The program bank behind the host's single program, on a linked effect with a recording host.
#include "Plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One recorded host callback: its opcode and index plus the float argument, kept so automation
// values can be checked.
struct Call {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
};
// Shared between the free callback and the tests; SetUp empties it, so each test sees only the
// calls it caused.
std::vector<Call> calls;

// Records every call and answers 2400 to the version query and 0 to everything else.
VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    calls.push_back({opcode, index, opt});
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Counts how many recorded calls used the given opcode.
int count(VstInt32 opcode)
{
    int n = 0;
    for (const Call& call : calls)
        n += call.opcode == opcode;
    return n;
}

class ProgramBank : public ::testing::Test {
protected:
    // The recording is cleared after the plug-in is built, so the constructor's own notifications
    // are not counted in any test.
    void SetUp() override
    {
        plugin = std::make_unique<Plugin>(recordingHost);
        calls.clear();
    }
    std::unique_ptr<Plugin> plugin;
};

} // namespace

TEST_F(ProgramBank, FactoryTable)
{
    // One byte more than the field, because a stored name can fill all kProgramNameLength bytes
    // with no terminator.
    char name[kProgramNameLength + 1];
    readProgramName(plugin->programRecord(24), name);
    EXPECT_STREQ(name, "Vox");
    const ProgramRecord& vox = plugin->programRecord(24);
    EXPECT_EQ(vox.values[kProcess], 0.5f);
    EXPECT_EQ(vox.values[kTime], 0.35f);
    EXPECT_EQ(vox.values[kOutput], 0.1f);
    // The ratio is compared exactly against the float value of 5/6.
    EXPECT_EQ(plugin->programRecord(13).values[kRatio], 5.0f / 6.0f);
    // Slots 1, 3 and 7 to 11 must be zero in every preset.
    for (int program = 0; program < kNumPresetPrograms; ++program)
        for (int spare : {1, 3, 7, 8, 9, 10, 11})
            EXPECT_EQ(plugin->programRecord(program).values[spare], 0.0f);
}

// Selecting program 12 makes it the internal current program while the host still sees program 0.
// It applies the program's values, sets ratio index 6 and the valve process mode, and sends the
// host exactly one refresh and one begin/end edit pair on index 0.
TEST_F(ProgramBank, SelectAppliesValuesAndNotifiesHostOnce)
{
    plugin->selectProgram(12);  // "Hats Smasher"
    EXPECT_EQ(plugin->currentProgramIndex(), 12);
    EXPECT_EQ(plugin->getProgram(), 0);
    EXPECT_EQ(plugin->getParameter(kTime), 0.0f);
    EXPECT_EQ(plugin->getParameter(kCompression), 0.775f);
    EXPECT_EQ(plugin->ratioIndex(), 6);
    EXPECT_EQ(plugin->processMode(), kProcessValve);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, audioMasterUpdateDisplay);
    EXPECT_EQ(calls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls[1].index, 0);
    EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(calls[2].index, 0);
}

// Parameter edits are written into the record of the selected program: after moving to program 0
// and back to 5, the 0.9 and 0.3 edits return, and record 5 itself holds 0.9.
TEST_F(ProgramBank, EditsLandInTheCurrentProgram)
{
    plugin->selectProgram(5);
    plugin->setParameter(kTime, 0.9f);
    plugin->setParameter(kSpare9, 0.3f);
    plugin->selectProgram(0);
    EXPECT_EQ(plugin->getParameter(kTime), 0.5f);
    EXPECT_EQ(plugin->getParameter(kSpare9), 0.0f);
    plugin->selectProgram(5);
    EXPECT_EQ(plugin->getParameter(kTime), 0.9f);
    EXPECT_EQ(plugin->getParameter(kSpare9), 0.3f);
    EXPECT_EQ(plugin->programRecord(5).values[kTime], 0.9f);
}

// A stored value is clamped into 0 to 1: 1.7 becomes 1.0 and NaN becomes 0.0. Indices 12 and -1
// are ignored, and kProcess is checked to be still 1.0 after both.
TEST_F(ProgramBank, StoredValuesAreClampedIntoTheProgram)
{
    plugin->setParameter(kTime, 1.7f);
    EXPECT_EQ(plugin->currentProgramRecord().values[kTime], 1.0f);
    plugin->setParameter(kRatio, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(plugin->currentProgramRecord().values[kRatio], 0.0f);
    plugin->setParameter(12, 0.5f);
    plugin->setParameter(-1, 0.5f);
    EXPECT_EQ(plugin->currentProgramRecord().values[kProcess], 1.0f);
}

// A record holding an out-of-range value (from a chunk or file) is clamped as it is applied.
TEST_F(ProgramBank, SelectingClampsStrayValues)
{
    // Writing straight into the record bypasses setParameter's clamping, as a loaded chunk or file
    // would.
    plugin->programRecord(3).values[kOutput] = 7.0f;
    plugin->programRecord(3).values[kTime] = std::numeric_limits<float>::quiet_NaN();
    // Applying the record clamps 7.0 to 1.0 both in the parameter and back in record 3, and NaN to
    // 0.0, which gives a time constant of 0.005.
    plugin->selectProgram(3);
    EXPECT_EQ(plugin->getParameter(kOutput), 1.0f);
    EXPECT_EQ(plugin->programRecord(3).values[kOutput], 1.0f);
    EXPECT_EQ(plugin->getParameter(kTime), 0.0f);
    EXPECT_EQ(plugin->timeConstant(), 0.005);
}

TEST_F(ProgramBank, RenameCurrentProgram)
{
    plugin->selectProgram(7);
    calls.clear();
    // The name is cut to its first 24 bytes, "A name that is far longe".
    plugin->renameCurrentProgram("A name that is far longer than the field");
    char name[kProgramNameLength + 1];
    readProgramName(plugin->programRecord(7), name);
    EXPECT_STREQ(name, "A name that is far longe");
    EXPECT_EQ(count(audioMasterUpdateDisplay), 1);
    // A null name leaves the stored name as it was, yet it still sends one more display refresh,
    // bringing the count to 2.
    plugin->renameCurrentProgram(nullptr);
    readProgramName(plugin->programRecord(7), name);
    EXPECT_STREQ(name, "A name that is far longe");
    EXPECT_EQ(count(audioMasterUpdateDisplay), 2);
}

// Bytes 0 to 23 are prefilled with 0x55. A 24-character name then fills the field with no
// terminator, and a later shorter name zeroes bytes 5 to 23 instead of leaving earlier bytes
// behind.
TEST_F(ProgramBank, NameOfExactlyTwentyFourCharactersHasNoTerminator)
{
    ProgramRecord record;
    const std::vector<unsigned char> junk(kProgramNameLength, 0x55);
    storeNameBytes(record, junk.data());
    storeProgramName(record, "123456789012345678901234");
    for (int i = 0; i < kProgramNameLength; ++i)
        EXPECT_EQ(record.name[i], "123456789012345678901234"[i]);
    storeProgramName(record, "short");
    char name[kProgramNameLength + 1];
    readProgramName(record, name);
    EXPECT_STREQ(name, "short");
    for (int i = 5; i < kProgramNameLength; ++i)
        EXPECT_EQ(record.name[i], 0);
}

// A host's rename longer than the field is cut between characters; a name that is not UTF-8
// counts one character a byte. The name already stored keeps its bytes, those after a NUL too.
TEST_F(ProgramBank, HostRenamesNeverSplitACharacter)
{
    // 13 two-byte sequences give 26 bytes and 9 three-byte sequences give 27 bytes, both longer
    // than the 24-byte field.
    std::string accents, euros;
    for (int i = 0; i < 13; ++i)
        accents += "\xc3\xa9";
    for (int i = 0; i < 9; ++i)
        euros += "\xe2\x82\xac";
    struct Case {
        std::string name;
        std::string stored; // the 24 bytes
    };
    // Worked cuts: 26 bytes keep 12 whole two-byte characters (24 bytes). 'a' plus 11 characters
    // is 23 bytes, then a NUL. 27 bytes keep 8 three-byte characters (24 bytes). "ab" plus 7
    // characters is 23 bytes, then a NUL. 30 lone 0xE9 bytes are not UTF-8, so they are cut at
    // byte 24.
    const Case cases[] = {
        {accents, accents.substr(0, 24)},
        {"a" + accents, "a" + accents.substr(0, 22) + std::string(1, '\0')},
        {euros, euros.substr(0, 24)},
        {"ab" + euros, "ab" + euros.substr(0, 21) + std::string(1, '\0')},
        {std::string(30, '\xe9'), std::string(24, '\xe9')},
    };
    for (const Case& c : cases) {
        // A mutable copy, since setProgramName takes the name through a non-const pointer.
        std::string name = c.name;
        plugin->setProgramName(name.data());
        std::string stored;
        // All 24 bytes are read one by one, so embedded NULs are compared too.
        for (int i = 0; i < kProgramNameLength; ++i)
            stored += plugin->currentProgramRecord().name[i];
        EXPECT_EQ(stored, c.stored) << c.name;
    }

    // Visible name "Ab", then a NUL, then 'c' and 'd' hidden behind it, with the rest zero.
    const unsigned char hidden[kProgramNameLength] = {'A', 'b', 0, 'c', 'd'};
    storeNameBytes(plugin->currentProgramRecord(), hidden);
    char same[] = "Ab";
    // Renaming to the same visible name, once through the host path and once through
    // renameCurrentProgram, must keep every byte, the hidden 'c' and 'd' included.
    plugin->setProgramName(same);
    plugin->renameCurrentProgram("Ab");
    for (int i = 0; i < kProgramNameLength; ++i)
        EXPECT_EQ(plugin->currentProgramRecord().name[i], static_cast<char>(hidden[i])) << i;
}

// The effect stores the clamped value 1.0 and then sends the host exactly one audioMasterAutomate
// for kTime, carrying the 1.7 it was given.
TEST_F(ProgramBank, AutomatedChangeReachesHostAfterTheEffect)
{
    plugin->setParameterAutomated(kTime, 1.7f);
    EXPECT_EQ(plugin->getParameter(kTime), 1.0f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[0].index, kTime);
    EXPECT_EQ(calls[0].opt, 1.7f) << "the host gets the value as passed, not clamped";
}
