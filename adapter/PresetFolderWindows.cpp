/*
 * Lists the *.qxp files in one folder through a FindFirstFileA wildcard search and returns their
 * full paths. Directories and devices are skipped, and each extension is rechecked
 * case-insensitively. The paths are sorted by byte order, so "B.qxp" sorts before "a.qxp".
 */
#include "PresetCatalog.h"

#include <windows.h>

#include <algorithm>

namespace adapter {

std::vector<std::string> presetFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    if (folder.empty())
        return files;
    const char last = folder.back();
    // Either separator counts as already present; otherwise a backslash is appended, so "C:\\p"
    // searches "C:\\p\\*.qxp".
    const std::string prefix = last == '\\' || last == '/' ? folder : folder + "\\";
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((prefix + "*.qxp").c_str(), &found);
    // A missing folder and a folder with no match both end here with an empty list.
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        const std::string name = found.cFileName;
        // The pattern also matches longer extensions' short names: check the real one.
        const bool isFile = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
        if (isFile && name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".qxp") == 0)
            files.push_back(prefix + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace adapter
