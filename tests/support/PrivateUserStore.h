// Test programs keep the per-user store (defaults, memories, recent paths) away from the user's
// own: every test program is linked with a start-up step that redirects it.
#pragma once

#include <string>

namespace testsupport {

// Off Windows: the folder in XDG_CONFIG_HOME (CTest sets one per test program), else a temporary
// one. On Windows: a registry key of the tests' own stands in for HKEY_CURRENT_USER.
void usePrivateUserStore();

#ifdef _WIN32
// A fresh, empty store nested in the tests' own, used until usePrivateUserStore() is called again;
// returns its name there, for removeNestedUserStore.
std::wstring useNestedUserStore();
void removeNestedUserStore(const std::wstring& name);
#endif

} // namespace testsupport
