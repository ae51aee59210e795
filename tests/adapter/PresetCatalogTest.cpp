// Factory programs and the user's preset files, listed and loaded as the editor does.
#include "Editor.h"
#include "HostedEffect.h"
#include "Plugin.h"
#include "PresetCatalog.h"
#include "StateImages.h"
#include "UserStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

std::string programName(Plugin& plugin, int index)
{
    // The buffer has one byte beyond kProgramNameLength, room for a terminator, and the returned
    // string is read from the buffer up to that terminator.
    char name[kProgramNameLength + 1];
    readProgramName(plugin.programRecord(index), name);
    return name;
}

std::string scratchFolder(const char* name)
{
    const char* base = std::getenv("XDG_CONFIG_HOME");
    // The folder sits under XDG_CONFIG_HOME when it is set, else under /tmp, and ends in a slash
    // so callers append file names directly.
    std::string folder = std::string(base ? base : "/tmp") + "/" + name + "/";
    // mkdir's result is ignored, so a parent or folder that already exists from an earlier run is
    // simply reused.
    mkdir((base ? std::string(base) : std::string("/tmp")).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    return folder;
}

void writeFile(const std::string& path, const unsigned char* bytes, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT_NE returns from this void helper when the open fails, so nothing is written through a
    // null file.
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

} // namespace

TEST(PresetCatalog, FactoryNamesAreTheNewBanksNames)
{
    auto hosted = adapter::HostedEffect::create();
    ASSERT_TRUE(hosted);
    for (int k = 0; k < adapter::kFactoryProgramCount; ++k)
        EXPECT_EQ(adapter::factoryProgramName(k), programName(hosted->effect(), k)) << k;
    // Indices on both sides outside the factory range give nullptr rather than a name.
    EXPECT_EQ(adapter::factoryProgramName(-1), nullptr);
    EXPECT_EQ(adapter::factoryProgramName(33), nullptr);
}

TEST(PresetCatalog, AProgramLoadsAsTheProgramMenuLoadsIt)
{
    auto hosted = adapter::HostedEffect::create();
    ASSERT_TRUE(hosted);
    Plugin& plugin = hosted->effect();
    // Loading program 7 must both select it and copy its stored values into the hosted parameters,
    // compared after conversion to float.
    ASSERT_TRUE(adapter::loadProgram(plugin, 7));
    EXPECT_EQ(plugin.currentProgramIndex(), 7);
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(hosted->parameter(i), static_cast<float>(plugin.programRecord(7).values[i])) << i;
    // Out-of-range indices are refused and leave program 7 selected.
    EXPECT_FALSE(adapter::loadProgram(plugin, 33));
    EXPECT_FALSE(adapter::loadProgram(plugin, -1));
    EXPECT_EQ(plugin.currentProgramIndex(), 7);
}

TEST(PresetCatalog, UserFilesAreListedFromTheEditorsFolderAndLoadAsItsLoadDoes)
{
    auto source = adapter::HostedEffect::create();
    ASSERT_TRUE(source);
    ASSERT_TRUE(adapter::loadProgram(source->effect(), 12));
    unsigned char image[kPresetImageSize];
    source->editor().presetToData(image);

    const std::string folder = scratchFolder("presets");
    // b is written before a, so the expected listing checks sorting rather than creation order.
    writeFile(folder + "b.qxp", image, sizeof image);
    writeFile(folder + "a.qxp", image, sizeof image);
    unsigned char broken[kPresetImageSize];
    std::memcpy(broken, image, sizeof broken);
    // Overwrites the first value word after the first record's name with 2.0, so c.qxp is a
    // full-size file whose contents must be refused.
    writeWord(broken, kImageRecordsOffset + kProgramNameLength, floatToWord(2.0f));  // a value past 1
    writeFile(folder + "c.qxp", broken, sizeof broken);
    writeFile(folder + "short.qxp", image, 3);  // cut inside the identifier
    // A file with a different extension and a directory named like a preset must both stay out of
    // the listing.
    writeFile(folder + "other.qxb", image, sizeof image);
    mkdir((folder + "folder.qxp").c_str(), 0700);
    {
        // The braces end the key's lifetime before the folder is read back through
        // userPresetFolder.
        UserStoreKey key(UserStoreKey::Access::write);
        key.setText("CurrDir", folder.c_str());
    }
    EXPECT_EQ(adapter::userPresetFolder(), folder);
    const std::vector<std::string> files = adapter::userPresetFiles();
    // The listing is sorted and filtered by name and kind only: c.qxp and short.qxp appear even
    // though neither loads.
    const std::vector<std::string> expected = {folder + "a.qxp", folder + "b.qxp", folder + "c.qxp",
                                               folder + "short.qxp"};
    EXPECT_EQ(files, expected);

    auto target = adapter::HostedEffect::create();
    ASSERT_TRUE(target);
    Plugin& plugin = target->effect();
    ASSERT_TRUE(adapter::loadProgram(plugin, 3));
    // A snapshot of the whole state chunk, compared after each refused load (including a file that
    // does not exist) to show that nothing changed.
    unsigned char before[kStateChunkSize];
    plugin.writeChunkImage(before);
    for (const char* refused : {"c.qxp", "short.qxp", "missing.qxp", "folder.qxp"}) {
        EXPECT_FALSE(adapter::loadPresetFile(plugin, folder + refused)) << refused;
        unsigned char after[kStateChunkSize];
        plugin.writeChunkImage(after);
        EXPECT_EQ(std::memcmp(before, after, sizeof after), 0) << refused;
    }
    // A valid file replaces the current program's name and values but keeps program 3 selected.
    ASSERT_TRUE(adapter::loadPresetFile(plugin, folder + "a.qxp"));
    EXPECT_EQ(plugin.currentProgramIndex(), 3) << "a preset file loads into the current program";
    EXPECT_EQ(programName(plugin, 3), programName(source->effect(), 12));
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(target->parameter(i), source->parameter(i)) << i;
}
