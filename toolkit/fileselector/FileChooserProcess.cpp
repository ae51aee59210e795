#include "FileChooserProcess.h"

#include "CNewFileSelector.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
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

using Clock = std::chrono::steady_clock;

// How long a chooser that closed its output may take to exit (or one that exited, to let its
// output end) before the answer is taken as it is; and how long each step of ending one may
// block the host's thread.
constexpr auto kLingerLimit = std::chrono::seconds(1);
constexpr auto kTermWait = std::chrono::milliseconds(150);
constexpr auto kKillWait = std::chrono::milliseconds(100);

bool isExecutable(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Only absolute folders: an empty or relative element would find a program in whatever folder
// the host happens to work in.
std::string findOnPath(const std::string& folders, const std::string& program)
{
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + program;
        if (isExecutable(candidate))
            return candidate;
    }
    return {};
}

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

// The folder the chooser starts in: the selector's if absolute, else the user's home, else none.
std::string startFolder(const CNewFileSelector& selector)
{
    std::string folder = selector.getInitialDirectory();
    if (!isAbsolute(folder)) {
        const char* home = std::getenv("HOME");
        folder = home && isAbsolute(home) ? home : "";
    }
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The path the chooser starts with: always absolute, so that no stored name can read as an option.
std::string startPath(const CNewFileSelector& selector)
{
    const std::string folder = startFolder(selector);
    if (folder.empty())
        return {};
    const std::string& name = selector.getDefaultSaveName();
    if (selector.getStyle() == CNewFileSelector::kSelectSaveFile && name.find('/') == std::string::npos)
        return folder + name;
    return folder;
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

std::string findFileChooserProgram()
{
    // Searched again only when PATH changed or the program found went away (or none was there).
    static std::mutex mutex;
    static std::string searched, found;
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    std::lock_guard<std::mutex> lock(mutex);
    if (!found.empty() && folders == searched && isExecutable(found))
        return found;
    found.clear();
    for (const char* program : {"zenity", "kdialog"}) {
        found = findOnPath(folders, program);
        if (!found.empty())
            break;
    }
    searched = folders;
    return found;
}

std::vector<std::string> fileChooserEnvironment(char** environment)
{
    std::vector<std::string> kept;
    for (char** entry = environment; entry && *entry; ++entry)
        if (!startsWith(*entry, "LD_LIBRARY_PATH=") && !startsWith(*entry, "LD_PRELOAD="))
            kept.emplace_back(*entry);
    return kept;
}

std::vector<std::string> fileChooserArguments(const std::string& program, const CNewFileSelector& selector)
{
    const bool save = selector.getStyle() == CNewFileSelector::kSelectSaveFile;
    const std::string start = startPath(selector);
    const std::string name = program.substr(program.find_last_of('/') + 1);
    std::vector<std::string> arguments{program};
    if (name == "kdialog") {
        arguments.push_back(save ? "--getsavefilename" : "--getopenfilename");
        arguments.push_back(start.empty() ? std::string("/") : start);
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
    // Everything the child needs is made here: between spawn and exec it only runs the C library.
    std::vector<std::string> arguments = fileChooserArguments(program, selector);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = fileChooserEnvironment(environ);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // Default signal handling and no blocked signals, whatever the host set; a group of its own,
    // so that ending it also ends whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    const int failed = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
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
    end();
}

void FileChooserProcess::end()
{
    if (output >= 0) {
        close(output);
        output = -1;
    }
    if (child > 0) {
        // Politely first; a stopped chooser is woken to hear it. Never a wait without a limit.
        for (int signal : {SIGTERM, SIGKILL}) {
            kill(-group, signal);
            if (signal == SIGTERM)
                kill(-group, SIGCONT);
            const Clock::time_point limit = Clock::now() + (signal == SIGTERM ? kTermWait : kKillWait);
            do {
                const pid_t ended = waitpid(child, nullptr, WNOHANG);
                if (ended == child || (ended < 0 && errno != EINTR)) {
                    child = -1;
                    break;
                }
                usleep(5000);
            } while (Clock::now() < limit);
            if (child < 0)
                break;
        }
        child = -1; // it did not go even after SIGKILL: leave it, rather than the host waiting
    }
    endGroup();
}

void FileChooserProcess::endGroup()
{
    if (group <= 0)
        return;
    // Not our children: they cannot be waited for, only seen to go. A member that the system
    // has not reaped yet still counts, so the wait stays bounded like the chooser's own.
    for (int signal : {SIGTERM, SIGKILL}) {
        if (kill(-group, signal) != 0)
            break; // nobody left in the group
        if (signal == SIGTERM)
            kill(-group, SIGCONT);
        const Clock::time_point limit = Clock::now() + (signal == SIGTERM ? kTermWait : kKillWait);
        while (kill(-group, 0) == 0 && Clock::now() < limit)
            usleep(5000);
    }
    group = -1;
}

bool FileChooserProcess::readOutput()
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(output, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
            if (text.size() > kOutputCap) {
                overflowed = true;
                return true;
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        close(output); // the end of the output, or an error that ends it
        output = -1;
        return true;
    }
}

bool FileChooserProcess::finished(std::vector<std::string>& chosen, bool& failed)
{
    if (answered)
        return true;
    if (output >= 0 && readOutput() && overflowed) {
        end();
        answered = failed = true;
        return true;
    }
    if (child > 0) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            child = -1;
            exitStatus = status;
            statusKnown = true;
        } else if (ended < 0 && errno != EINTR) {
            child = -1; // reaped by the host, or the host lets the system reap its children
        }
        // Whatever it left behind (which may hold its output open) goes with it, at once: the
        // group's id stays reserved only while a member lives.
        if (child < 0)
            endGroup();
    }
    if (output >= 0 && child > 0)
        return false;
    // One has ended: the other follows at once, or it is ended after a moment.
    const Clock::time_point now = Clock::now();
    if (!firstEnd)
        firstEnd = now;
    if ((output >= 0 || child > 0) && now - *firstEnd < kLingerLimit)
        return false;
    end();
    answered = true;
    // Exit 0 with one path is a choice, 1 a cancel; any other end, a signal among them, a failure.
    // Without a status, the output is the answer.
    if (statusKnown && WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 1)
        return true;
    if (statusKnown && !(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0)) {
        failed = true;
        return true;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty() && text.find('\n') == std::string::npos)
        chosen.push_back(text);
    return true;
}

} // namespace qgui
