/*
 * Lists the picture ids by enumerating the test program's own PNG100 resources, keeping numbered
 * names only, and returns them sorted ascending.
 */
#include "BitmapLookup.h"

#include <windows.h>

#include <algorithm>

namespace {

BOOL CALLBACK collectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR state) {
  // Resources named by a string are skipped.
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(state)->push_back(int(reinterpret_cast<ULONG_PTR>(name)));
  // Returning TRUE continues the enumeration.
  return TRUE;
}

}  // namespace

// The resources are linked into this test program itself.
std::vector<int> allBitmapIds() {
  std::vector<int> ids;
  EnumResourceNamesW(GetModuleHandleW(nullptr), L"PNG100", collectId, reinterpret_cast<LONG_PTR>(&ids));
  std::sort(ids.begin(), ids.end());
  return ids;
}
