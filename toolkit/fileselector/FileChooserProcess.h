// The desktop's file chooser as a child process (zenity, else kdialog): started with the
// selector's title, filters and start folder, it runs beside the host while the editor goes on;
// its answer is read when it exits.
#pragma once

#include "NativeFileDialog.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace qgui {

class CNewFileSelector;

// The program's command line for the selector: program is "zenity" or "kdialog".
std::vector<std::string> fileChooserArguments(const std::string& program, const CNewFileSelector& selector);

// The first of zenity and kdialog found on PATH; empty when neither is.
std::string findFileChooserProgram();

class FileChooserProcess final : public RunningFileDialog {
public:
    // Null when no chooser program is installed or it cannot be started.
    static std::unique_ptr<FileChooserProcess> start(const CNewFileSelector& selector);
    // A chooser still running is ended.
    ~FileChooserProcess() override;
    FileChooserProcess(const FileChooserProcess&) = delete;
    FileChooserProcess& operator=(const FileChooserProcess&) = delete;

    // Without waiting: true once the chooser has exited; chosen then holds the path, or nothing
    // when the user cancelled.
    bool finished(std::vector<std::string>& chosen) override;
    // Waits for the chooser's end.
    void wait(std::vector<std::string>& chosen);

private:
    FileChooserProcess(pid_t child, int output) : child(child), output(output) {}
    void readOutput();
    bool collect(int status, std::vector<std::string>& chosen);

    pid_t child;
    int output; // the read end of the chooser's standard output
    std::string answer;
};

} // namespace qgui
