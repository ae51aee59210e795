// Presets through CLAP: the discovery factory lists the factory programs and the user's files,
// and preset-load loads either.
#include "ClapUnderTest.h"

#include "StateImages.h"
#include "UserStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace clapabi;

namespace {

// Collects everything the provider declares through the indexer and receiver callbacks, so the
// test can inspect it afterwards. Each preset is stored as a pair of its name and its load key,
// and errors counts on_error calls.
struct Indexed {
    // Copying the struct keeps only its text pointer, so the text itself is copied into
    // locationTexts when it is declared.
    std::vector<clap_preset_discovery_location> locations;
    std::vector<std::string> locationTexts;
    std::vector<std::string> fileTypes;
    std::vector<std::pair<std::string, std::string>> presets;  // name, key
    std::vector<std::string> pluginIds;
    int errors = 0;
};

// Builds a host indexer whose callbacks write into the given Indexed through indexer_data, so that
// Indexed must outlive the provider. Soundpacks are accepted and dropped, and no host extension is
// offered.
clap_preset_discovery_indexer indexerFor(Indexed& indexed)
{
    clap_preset_discovery_indexer indexer{};
    indexer.clap_version = kVersion;
    indexer.name = "test indexer";
    indexer.indexer_data = &indexed;
    indexer.declare_filetype = [](const clap_preset_discovery_indexer* self, const clap_preset_discovery_filetype* type) {
        static_cast<Indexed*>(self->indexer_data)->fileTypes.emplace_back(type->file_extension);
        return true;
    };
    indexer.declare_location = [](const clap_preset_discovery_indexer* self,
                                  const clap_preset_discovery_location* location) {
        auto* indexed = static_cast<Indexed*>(self->indexer_data);
        indexed->locations.push_back(*location);
        // A null location text is stored as empty, so locationTexts stays index-aligned with
        // locations.
        indexed->locationTexts.emplace_back(location->location ? location->location : "");
        return true;
    };
    indexer.declare_soundpack = [](const clap_preset_discovery_indexer*, const clap_preset_discovery_soundpack*) {
        return true;
    };
    indexer.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* { return nullptr; };
    return indexer;
}

// Builds a metadata receiver that records into the same Indexed. begin_preset returns true so that
// listing goes on, and set_flags is accepted and ignored.
clap_preset_discovery_metadata_receiver receiverFor(Indexed& indexed)
{
    clap_preset_discovery_metadata_receiver receiver{};
    receiver.receiver_data = &indexed;
    receiver.on_error = [](const clap_preset_discovery_metadata_receiver* self, int32_t, const char*) {
        ++static_cast<Indexed*>(self->receiver_data)->errors;
    };
    receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver* self, const char* name, const char* key) {
        // Null names or keys become empty strings rather than building a std::string from null.
        static_cast<Indexed*>(self->receiver_data)->presets.emplace_back(name ? name : "", key ? key : "");
        return true;
    };
    receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver* self, const clap_universal_plugin_id* id) {
        // Stores each plug-in id as the abi and id joined by a colon, the form compared in the
        // discovery test.
        static_cast<Indexed*>(self->receiver_data)->pluginIds.push_back(std::string(id->abi) + ":" + id->id);
    };
    receiver.set_flags = [](const clap_preset_discovery_metadata_receiver*, uint32_t) {};
    return receiver;
}

// A folder of the test's own, with its trailing separator as the editor stores it.
std::string presetFolder()
{
#ifdef _WIN32
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    const std::string folder = std::string(temporary) + "qg-clap-presets\\";
    // The result of _mkdir is ignored, so a folder left from an earlier run is simply reused.
    _mkdir(folder.c_str());
#else
    const char* base = std::getenv("XDG_CONFIG_HOME");
    const std::string root = base ? base : "/tmp";
    // The root is created first so the nested folder can be made even when XDG_CONFIG_HOME names a
    // directory that does not exist yet. Failures from an existing folder are ignored.
    mkdir(root.c_str(), 0700);
    const std::string folder = root + "/clap-presets/";
    mkdir(folder.c_str(), 0700);
#endif
    return folder;
}

} // namespace

// Writes one preset file and stores its folder under "CurrDir" in the user store, where the
// provider looks for the user's location. It then checks what discovery declares and lists, and
// what preset-load accepts.
TEST(ClapPresets, DiscoveryListsTheFactoryProgramsAndTheUsersFiles)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    // A preset file as the editor saves it, in the folder it remembers.
    const std::string folder = presetFolder();
    // The image starts zero-filled, and only the identifier, the type marker and the first name
    // are set. Every parameter word stays zero, which is why value(5) reads 0.0 after the file
    // loads.
    unsigned char image[kPresetImageSize] = {};
    writeWord(image, kImageIdentifierOffset, 0x5147574bu);  // 'QGWK'
    image[kImageTypeOffset] = kPresetMarker;
    // The 15 bytes carry no terminator; the zero bytes after them in the record end the name.
    std::memcpy(image + kImageRecordsOffset, "My Bass Squeeze", 15);
    std::FILE* file = std::fopen((folder + "squeeze.qxp").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(image, 1, sizeof image, file);
    std::fclose(file);
    {
        // The inner block ends the write key's lifetime before discovery reads the stored folder.
        UserStoreKey key(UserStoreKey::Access::write);
        key.setText("CurrDir", folder.c_str());
    }

    const clap_preset_discovery_factory* factory = loaded->library->presetDiscoveryFactory();
    ASSERT_NE(factory, nullptr);
    // Exactly one provider is offered, so descriptor 0 is the only valid one.
    ASSERT_EQ(factory->count(factory), 1u);
    const clap_preset_discovery_provider_descriptor* descriptor = factory->get_descriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    Indexed indexed;
    const clap_preset_discovery_indexer indexer = indexerFor(indexed);
    // An unknown provider id must yield no provider.
    EXPECT_EQ(factory->create(factory, &indexer, "no.such.provider"), nullptr);
    const clap_preset_discovery_provider* provider = factory->create(factory, &indexer, descriptor->id);
    ASSERT_NE(provider, nullptr);
    // Declarations arrive during init: one file type and two locations land in indexed there.
    ASSERT_TRUE(provider->init(provider));
    EXPECT_EQ(indexed.fileTypes, std::vector<std::string>{"qxp"});
    ASSERT_EQ(indexed.locations.size(), 2u);
    EXPECT_EQ(indexed.locations[0].kind, kPresetLocationPlugin);
    EXPECT_EQ(indexed.locations[1].kind, kPresetLocationFile);
    // Compared as an exact string, so the stored folder has to keep its trailing separator.
    EXPECT_EQ(indexed.locationTexts[1], folder);

    const clap_preset_discovery_metadata_receiver receiver = receiverFor(indexed);
    // The plug-in location is passed with a null text. It lists 33 factory programs, each keyed by
    // its index in decimal, "0" through "32".
    ASSERT_TRUE(provider->get_metadata(provider, kPresetLocationPlugin, nullptr, &receiver));
    ASSERT_EQ(indexed.presets.size(), 33u);
    EXPECT_EQ(indexed.presets[0].second, "0");
    EXPECT_EQ(indexed.presets[32].second, "32");
    EXPECT_EQ(indexed.pluginIds.front(), "clap:eu.quorvel-audio.graywick");

    // Only the presets are cleared, so errors keeps counting across both listings.
    indexed.presets.clear();
    ASSERT_TRUE(provider->get_metadata(provider, kPresetLocationFile, (folder + "squeeze.qxp").c_str(), &receiver));
    ASSERT_EQ(indexed.presets.size(), 1u);
    EXPECT_EQ(indexed.presets[0].first, "My Bass Squeeze");
    // A file that does not exist is refused and reports one error through on_error.
    EXPECT_FALSE(provider->get_metadata(provider, kPresetLocationFile, (folder + "none.qxp").c_str(), &receiver));
    EXPECT_EQ(indexed.errors, 1);
    provider->destroy(provider);

    // Loading either kind, and the host hears what was loaded.
    const auto* load = loaded->instance->extension<clap_plugin_preset_load>(kExtPresetLoad);
    ASSERT_NE(load, nullptr);
    // Key "12" selects program 12, which the saved state's current-program word then confirms.
    ASSERT_TRUE(load->from_location(loaded->plugin(), kPresetLocationPlugin, nullptr, "12"));
    std::vector<unsigned char> state;
    ASSERT_TRUE(loaded->instance->saveState(state));
    EXPECT_EQ(readWord(state.data(), kChunkIndexOffset), 12u);
    // The file loads into the current program, still 12, so slot 12 of the 72-byte program records
    // now holds the file's name.
    ASSERT_TRUE(load->from_location(loaded->plugin(), kPresetLocationFile, (folder + "squeeze.qxp").c_str(), nullptr));
    ASSERT_TRUE(loaded->instance->saveState(state));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.data()) + kChunkRecordsOffset + 12 * 72),
              "My Bass Squeeze");
    EXPECT_EQ(loaded->instance->value(5), 0.0) << "the file's values";
    // "33" is one past the last program and "x" is not a number; together with the missing file
    // these are the three refusals. The two successful loads are the host's two loaded presets.
    EXPECT_FALSE(load->from_location(loaded->plugin(), kPresetLocationPlugin, nullptr, "33"));
    EXPECT_FALSE(load->from_location(loaded->plugin(), kPresetLocationPlugin, nullptr, "x"));
    EXPECT_FALSE(load->from_location(loaded->plugin(), kPresetLocationFile, (folder + "none.qxp").c_str(), nullptr));
    const claphost::HostRecord record = loaded->host->record();
    EXPECT_EQ(record.presetsLoaded.size(), 2u);
    EXPECT_EQ(record.presetErrors.size(), 3u);
}

// A file's name reaches the host's list as the editor shows it (valid UTF-8, other bytes read as
// Windows-1252), and a file cut short is neither listed nor loaded.
TEST(ClapPresets, NamesAreShownAsTheEditorShowsThemAndCutFilesAreRefused)
{
    auto loaded = claptest::loadClap();
    ASSERT_TRUE(loaded);
    // The file name bytes mix lone Windows-1252 bytes with a valid UTF-8 pair. The expected name
    // turns 0xE9 into C3 A9 and 0x80 into E2 82 AC, and keeps the valid C3 A9 as it is.
    const std::string folder = presetFolder();
    unsigned char image[kPresetImageSize] = {};
    writeWord(image, kImageIdentifierOffset, 0x5147574bu);  // 'QGWK'
    image[kImageTypeOffset] = kPresetMarker;
    std::memcpy(image + kImageRecordsOffset, "Caf\xe9 \x80 Bass \xc3\xa9", 15);  // 1252 bytes, then UTF-8
    // Offset 24 + 4 * 5 within the record is the word read back as value(5) when the file loads.
    writeWord(image, kImageRecordsOffset + 24 + 4 * 5, 0x3e800000u);                // Compression 0.25
    // Writes only the first size bytes of the image, so the same content can be cut to any length.
    auto writeFile = [&](const char* name, std::size_t size) {
        std::FILE* file = std::fopen((folder + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(image, 1, size, file);
        std::fclose(file);
    };
    writeFile("cafe.qxp", sizeof image);
    // 40 bytes is far short, and sizeof image - 1 is a single byte short, so anything less than
    // the full image must be refused.
    writeFile("cut.qxp", 40);
    writeFile("one-short.qxp", sizeof image - 1);

    const clap_preset_discovery_factory* factory = loaded->library->presetDiscoveryFactory();
    ASSERT_NE(factory, nullptr);
    Indexed indexed;
    const clap_preset_discovery_indexer indexer = indexerFor(indexed);
    const clap_preset_discovery_provider* provider =
        factory->create(factory, &indexer, factory->get_descriptor(factory, 0)->id);
    ASSERT_NE(provider, nullptr);
    ASSERT_TRUE(provider->init(provider));
    const clap_preset_discovery_metadata_receiver receiver = receiverFor(indexed);
    ASSERT_TRUE(provider->get_metadata(provider, kPresetLocationFile, (folder + "cafe.qxp").c_str(), &receiver));
    ASSERT_EQ(indexed.presets.size(), 1u);
    EXPECT_EQ(indexed.presets[0].first, "Caf\xc3\xa9 \xe2\x82\xac Bass \xc3\xa9");
    for (const char* name : {"cut.qxp", "one-short.qxp"})
        EXPECT_FALSE(provider->get_metadata(provider, kPresetLocationFile, (folder + name).c_str(), &receiver)) << name;
    // Refused files add no preset but each one reports an error, giving two.
    EXPECT_EQ(indexed.presets.size(), 1u);
    EXPECT_EQ(indexed.errors, 2);
    provider->destroy(provider);

    const auto* load = loaded->instance->extension<clap_plugin_preset_load>(kExtPresetLoad);
    ASSERT_NE(load, nullptr);
    // The state is saved before the refused loads; each refusal must leave it identical byte for
    // byte.
    std::vector<unsigned char> before;
    ASSERT_TRUE(loaded->instance->saveState(before));
    for (const char* name : {"cut.qxp", "one-short.qxp"}) {
        EXPECT_FALSE(load->from_location(loaded->plugin(), kPresetLocationFile, (folder + name).c_str(), nullptr))
            << name;
        std::vector<unsigned char> after;
        ASSERT_TRUE(loaded->instance->saveState(after));
        EXPECT_EQ(after, before) << name;
    }
    ASSERT_TRUE(load->from_location(loaded->plugin(), kPresetLocationFile, (folder + "cafe.qxp").c_str(), nullptr));
    // The good file loads, and parameter 5 takes the 0.25 written into it.
    EXPECT_EQ(loaded->instance->value(5), 0.25);
}
