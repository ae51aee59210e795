/* Holds a file as a host holds a plug-in that it has loaded, until told to let go, so that the
 * installer tests can meet a plug-in in use.
 *   hold-file.exe open|load FILE READY_FILE RELEASE_FILE
 * open: opens FILE sharing only reading, as Windows guards the image of a loaded DLL (nobody may
 * write or delete it); load: loads it with LoadLibrary. Then creates READY_FILE and waits until
 * RELEASE_FILE exists. Exits 0 after letting go, 1 when FILE cannot be held. */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: hold-file.exe open|load FILE READY_FILE RELEASE_FILE\n");
    return 2;
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  HMODULE module = NULL;
  if (lstrcmpW(argv[1], L"load") == 0) {
    module = LoadLibraryW(argv[2]);
    if (!module) {
      fprintf(stderr, "hold-file: cannot load %ls (error %lu)\n", argv[2], GetLastError());
      return 1;
    }
  } else {
    file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
      fprintf(stderr, "hold-file: cannot open %ls (error %lu)\n", argv[2], GetLastError());
      return 1;
    }
  }
  HANDLE ready = CreateFileW(argv[3], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (ready == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "hold-file: cannot create %ls\n", argv[3]);
    return 1;
  }
  CloseHandle(ready);
  /* The test's word to let go: a file, which both sides of Wine see without a console. */
  while (GetFileAttributesW(argv[4]) == INVALID_FILE_ATTRIBUTES) {
    Sleep(20);
  }
  if (module) {
    FreeLibrary(module);
  }
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  return 0;
}
