#include "FileChooserProcess.h"

#include "CNewFileSelector.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qgui {
namespace {

bool isExecutable(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string folders(path);
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (isExecutable(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// The file name the chooser starts with, in its start folder.
std::string startPath(const CNewFileSelector& selector)
{
    std::string folder = selector.getInitialDirectory();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (selector.getStyle() == CNewFileSelector::kSelectSaveFile)
        return folder + selector.getDefaultSaveName();
    return folder.empty() ? std::string() : folder;
}

} // namespace

std::string findFileChooserProgram()
{
    for (const char* program : {"zenity", "kdialog"}) {
        std::string found = findOnPath(program);
        if (!found.empty())
            return found;
    }
    return {};
}

std::vector<std::string> fileChooserArguments(const std::string& program, const CNewFileSelector& selector)
{
    const bool save = selector.getStyle() == CNewFileSelector::kSelectSaveFile;
    const std::string start = startPath(selector);
    const std::string name = program.substr(program.find_last_of('/') + 1);
    std::vector<std::string> arguments{program};
    if (name == "kdialog") {
        arguments.push_back(save ? "--getsavefilename" : "--getopenfilename");
        arguments.push_back(start.empty() ? std::string(".") : start);
        std::string filter;
        for (const CFileExtension& extension : selector.getFileExtensions()) {
            if (!filter.empty())
                filter += "\n";
            filter += extension.getDescription() + " (*." + extension.getExtension() + ")";
        }
        if (!filter.empty())
            arguments.push_back(filter);
        arguments.push_back("--title");
        arguments.push_back(selector.getTitle());
        return arguments;
    }
    arguments.push_back("--file-selection");
    arguments.push_back("--title=" + selector.getTitle());
    if (save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }
    if (!start.empty())
        arguments.push_back("--filename=" + start);
    for (const CFileExtension& extension : selector.getFileExtensions())
        arguments.push_back("--file-filter=" + extension.getDescription() + " (*." + extension.getExtension() + ") | *."
                            + extension.getExtension());
    return arguments;
}

std::unique_ptr<FileChooserProcess> FileChooserProcess::start(const CNewFileSelector& selector)
{
    const std::string program = findFileChooserProgram();
    if (program.empty())
        return nullptr;
    std::vector<std::string> arguments = fileChooserArguments(program, selector);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return nullptr;
    }
    // Read as it comes, so that a long answer never blocks the chooser on a full pipe.
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<FileChooserProcess>(new FileChooserProcess(child, pipeEnds[0]));
}

FileChooserProcess::~FileChooserProcess()
{
    if (child > 0) {
        kill(child, SIGTERM);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (output >= 0)
        close(output);
}

void FileChooserProcess::readOutput()
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(output, buffer, sizeof buffer);
        if (got > 0) {
            answer.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return;
    }
}

bool FileChooserProcess::collect(int status, std::vector<std::string>& chosen)
{
    child = -1;
    readOutput();
    // Exit status 0 with a path is a choice; anything else (1: cancelled) chooses nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return true;
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    if (!answer.empty() && answer.find('\n') == std::string::npos)
        chosen.push_back(answer);
    return true;
}

bool FileChooserProcess::finished(std::vector<std::string>& chosen)
{
    if (child <= 0)
        return true;
    readOutput();
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR))
        return false;
    if (ended < 0) {
        child = -1; // reaped elsewhere: nothing to read as an answer
        return true;
    }
    return collect(status, chosen);
}

void FileChooserProcess::wait(std::vector<std::string>& chosen)
{
    if (child <= 0)
        return;
    int status = 0;
    for (;;) {
        readOutput();
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            collect(status, chosen);
            return;
        }
        if (ended < 0 && errno != EINTR) {
            child = -1;
            return;
        }
        usleep(20000);
    }
}

} // namespace qgui
