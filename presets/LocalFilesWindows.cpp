#include "LocalFiles.h"

#include <windows.h>

#include <io.h>

#include <string>

void readWorkingDirectory(char* text, std::size_t size)
{
    if (size == 0)
        return;
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(size), text);
    if (length == 0 || length >= size)
        text[0] = 0;
}

std::FILE* openRegularFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    // Only a file on a disk: not a pipe, a console or another device.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::string resolveSaveTarget(const std::string& path)
{
    // The system follows every link (and junction) when it opens an existing file; its final path
    // is where the save must go. A path that does not open yet (a new file) is saved as given.
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::string resolved(32768, '\0');
    const DWORD length = GetFinalPathNameByHandleA(file, &resolved[0], static_cast<DWORD>(resolved.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= resolved.size())
        return path;
    resolved.resize(length);
    // The answer carries the long-path prefix; the file functions here take plain paths.
    static const std::string kUncPrefix = "\\\\?\\UNC\\";
    static const std::string kPrefix = "\\\\?\\";
    if (resolved.compare(0, kUncPrefix.size(), kUncPrefix) == 0)
        return "\\\\" + resolved.substr(kUncPrefix.size());
    if (resolved.compare(0, kPrefix.size(), kPrefix) == 0 && resolved.size() - kPrefix.size() < MAX_PATH)
        return resolved.substr(kPrefix.size());
    return resolved;
}

std::FILE* createTemporaryFileBeside(const std::string& target, std::string& name)
{
    std::size_t separator = target.find_last_of("\\/");
    std::string folder = separator == std::string::npos ? "." : target.substr(0, separator + 1);
    char path[MAX_PATH] = {};
    if (GetTempFileNameA(folder.c_str(), "qgs", 0, path) == 0)
        return nullptr;
    name = path;
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        DeleteFileA(path);
    return file;
}

bool replaceFile(const char* finished, const char* target)
{
    // A write-protected file stays protected, as it would against writing in place.
    const DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    return MoveFileExA(finished, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
