#include "LocalFiles.h"

#include <windows.h>

void readWorkingDirectory(char* text, std::size_t size)
{
    if (size == 0)
        return;
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(size), text);
    if (length == 0 || length >= size)
        text[0] = 0;
}

bool changeWorkingDirectory(const char* path)
{
    return SetCurrentDirectoryA(path) != 0;
}

std::string resolveSaveTarget(const std::string& path)
{
    return path;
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
    return MoveFileExA(finished, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
