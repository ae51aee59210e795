#include "PrivateUserStore.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testsupport {

namespace {

#ifdef _WIN32
const std::wstring kTestsKey = L"Software\\Quorvel-audio-tests";

// Maps HKEY_CURRENT_USER to the key at path below the real one. A test that cannot do so stops
// here rather than run on the user's own values.
void overrideCurrentUser(const std::wstring& path)
{
    HKEY key = nullptr;
    bool ok = RegOverridePredefKey(HKEY_CURRENT_USER, nullptr) == ERROR_SUCCESS &&
              RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr) == ERROR_SUCCESS;
    ok = ok && RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
    if (key)
        RegCloseKey(key);
    if (!ok) {
        std::fprintf(stderr, "cannot keep the tests' user store apart from the user's own\n");
        std::abort();
    }
}
#else
std::filesystem::path temporaryConfig;

void removeTemporaryConfig()
{
    std::error_code ignored;
    std::filesystem::remove_all(temporaryConfig, ignored);
}
#endif

// Before main: instances made by static objects or the first test already see the private store.
const bool redirected = (usePrivateUserStore(), true);

} // namespace

void usePrivateUserStore()
{
#ifdef _WIN32
    overrideCurrentUser(kTestsKey);
#else
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if ((config && config[0] == '/') || !temporaryConfig.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "qg-test-config-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) {
        std::fprintf(stderr, "cannot make a private user store\n");
        std::abort();
    }
    temporaryConfig = pattern;
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    std::atexit(removeTemporaryConfig);
#endif
}

#ifdef _WIN32
std::wstring useNestedUserStore()
{
    static std::atomic<int> count{0};
    std::wstring name = L"isolated-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
    overrideCurrentUser(kTestsKey + L"\\" + name);
    return name;
}

void removeNestedUserStore(const std::wstring& name)
{
    usePrivateUserStore();
    RegDeleteTreeW(HKEY_CURRENT_USER, name.c_str());
}
#endif

} // namespace testsupport
