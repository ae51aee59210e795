#include "LocalFiles.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void readWorkingDirectory(char* text, std::size_t size)
{
    if (size > 0 && !getcwd(text, size))
        text[0] = 0;
}

std::FILE* openRegularFile(const std::string& path)
{
    // Non-blocking, so that opening a FIFO returns at once to be refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

std::string resolveSaveTarget(const std::string& path)
{
    // As many hops as the system itself follows; a longer chain or a loop is saved over as is.
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        ssize_t length = readlink(target.c_str(), &link[0], link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size())
            return path;
        link.resize(static_cast<std::size_t>(length));
        std::size_t slash = target.find_last_of('/');
        target = link[0] == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
    }
    return path;
}

std::FILE* createTemporaryFileBeside(const std::string& target, std::string& name)
{
    // The same folder, hence the same file system: the finished file can be renamed into place.
    std::size_t slash = target.find_last_of('/');
    name = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".qgsave-XXXXXX";
    int fd = mkstemp(&name[0]);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(name.c_str());
    }
    return file;
}

bool replaceFile(const char* finished, const char* target)
{
    struct stat existing;
    if (stat(target, &existing) == 0) {
        // A write-protected file stays protected, as it would against writing in place.
        if (access(target, W_OK) != 0)
            return false;
        chmod(finished, existing.st_mode & 07777);
    } else {
        chmod(finished, 0644);
    }
    return std::rename(finished, target) == 0;
}
