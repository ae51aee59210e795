/*
 * Locates the built plug-in binary, beside the test executable on Windows and at a build-time path
 * elsewhere, then opens it and makes instances on one host. Each failure is a non-fatal test
 * failure with a null return, and another reuses the library and host that loadClap kept.
 */
#include "ClapUnderTest.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace claptest {

std::string clapPath()
{
#ifdef _WIN32
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe);
    // Keeps the folder with its trailing separator; with no separator, npos + 1 wraps to 0 and the
    // folder is empty.
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    return folder + QG_CLAP_FILE_NAME;
#else
    return QG_CLAP_PATH;
#endif
}

std::unique_ptr<LoadedClap> loadClap(bool initialise, const std::function<void(claphost::ClapHost&)>& configure)
{
    auto loaded = std::make_unique<LoadedClap>();
    std::string error;
    loaded->library = claphost::ClapLibrary::open(clapPath(), error);
    EXPECT_TRUE(loaded->library) << error;
    if (!loaded->library)
        return nullptr;
    loaded->host = std::make_unique<claphost::ClapHost>();
    if (configure)
        configure(*loaded->host);
    loaded->instance = claphost::ClapInstance::create(*loaded->library, *loaded->host, error, initialise);
    EXPECT_TRUE(loaded->instance) << error;
    return loaded->instance ? std::move(loaded) : nullptr;
}

std::unique_ptr<claphost::ClapInstance> another(LoadedClap& loaded)
{
    std::string error;
    auto instance = claphost::ClapInstance::create(*loaded.library, *loaded.host, error);
    EXPECT_TRUE(instance) << error;
    return instance;
}

} // namespace claptest
