// The Windows DLL carries every editor picture at every zoom as a packed PNG resource.
#include "PackedPicture.h"
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {
// EnumResourceNamesW callback: keeps only integer resource IDs, skips named resources, and returns
// TRUE so enumeration goes on. The vector arrives cast into the LONG_PTR argument.
BOOL CALLBACK collectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<int>*>(ids)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}
} // namespace

TEST(WindowsResources, EveryPictureIsInTheDllAtEveryZoom)
{
    // Loaded as a data file, so the module's resources can be read without running its code.
    HMODULE dll = LoadLibraryExA(testsupport::pluginPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(dll, nullptr);
    // Each of the three zoom types must list 21 integer IDs, and every one must load and parse
    // with at least one frame.
    for (const wchar_t* type : {L"PNG100", L"PNG150", L"PNG200"}) {
        std::vector<int> ids;
        EnumResourceNamesW(dll, type, collectId, reinterpret_cast<LONG_PTR>(&ids));
        EXPECT_EQ(ids.size(), 21u);
        for (int id : ids) {
            HRSRC found = FindResourceW(dll, MAKEINTRESOURCEW(id), type);
            ASSERT_NE(found, nullptr) << id;
            HGLOBAL loaded = LoadResource(dll, found);
            const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
            int frames = 0;
            EXPECT_TRUE(qgres::packedFrameCount(data, SizeofResource(dll, found), frames)) << id;
            EXPECT_GT(frames, 0) << id;
        }
    }
    FreeLibrary(dll);
}
