/*
 * Lists the regular files whose names end in ".qxp" in one folder, as full paths. A '/' is
 * appended when the folder lacks one. Entries come from readdir and are checked with stat. The
 * result is sorted by byte order. An empty or unopenable folder gives an empty list.
 */
#include "PresetCatalog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace adapter {

std::vector<std::string> presetFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    if (folder.empty())
        return files;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    DIR* directory = opendir(prefix.c_str());
    if (!directory)
        return files;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        // A name of exactly four characters (".qxp" alone) is skipped, and the match is
        // case-sensitive, so "a.QXP" is left out.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".qxp") != 0)
            continue;
        struct stat info {};
        const std::string path = prefix + name;
        // stat follows symbolic links, so a link to a regular file is kept; an entry whose stat
        // fails is dropped.
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back(path);
    }
    closedir(directory);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace adapter
