// The desktop's chooser program as a child process (zenity, else kdialog): started with the
// selector's title, filters and start folder, it runs beside the host while the editor goes on;
// its answer is what it wrote when its output ends.
#pragma once

#include "NativeFileDialog.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qgui {

class CNewFileSelector;

// The program's command line for the selector: program is "zenity" or "kdialog".
std::vector<std::string> fileChooserArguments(const std::string& program, const CNewFileSelector& selector);

// The absolute path of the first of zenity and kdialog in PATH's absolute folders; empty when
// neither is there. Found once for each value of PATH, while it stays there.
std::string findFileChooserProgram();

// The host's environment for the chooser: without the host's library path and preloads, which
// belong to the host's own libraries and break the desktop's.
std::vector<std::string> fileChooserEnvironment(char** environment);

class FileChooserProcess final : public RunningFileDialog {
public:
    // Null when no chooser program is installed or it cannot be started.
    static std::unique_ptr<FileChooserProcess> start(const CNewFileSelector& selector);
    // A chooser still running is ended, within a fraction of a second.
    ~FileChooserProcess() override;
    FileChooserProcess(const FileChooserProcess&) = delete;
    FileChooserProcess& operator=(const FileChooserProcess&) = delete;

    // Without waiting: true once the chooser has answered.
    bool finished(std::vector<std::string>& chosen, bool& failed) override;

    // More output than a few paths is no answer: the chooser is ended.
    static constexpr std::size_t kOutputCap = 16 * 1024;

private:
    FileChooserProcess(pid_t child, int output) : child(child), group(child), output(output) {}
    // Reads what is there; true at the end of the output.
    bool readOutput();
    void end();
    // What the chooser left running in its group, once the chooser itself is gone.
    void endGroup();

    pid_t child;      // -1 once reaped or given up
    pid_t group;      // the chooser's process group; -1 once ended
    int output;       // the read end of the chooser's standard output; -1 at its end
    std::string text; // what it wrote
    bool overflowed = false;
    bool statusKnown = false;
    int exitStatus = 0;
    std::optional<std::chrono::steady_clock::time_point> firstEnd; // of the output or the process
    bool answered = false;
};

} // namespace qgui
