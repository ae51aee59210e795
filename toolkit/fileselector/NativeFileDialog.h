// The platform's own file dialog behind CNewFileSelector; one source per platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qgui {

class CNewFileSelector;

// Runs the dialog for the selector's settings; false when cancelled, when there is none, or when
// it failed (failed then says so).
bool runNativeFileDialog(const CNewFileSelector& selector, std::vector<std::string>& chosen, bool& failed);

// A dialog that runs beside the host (a separate program), asked without waiting.
class RunningFileDialog {
public:
    virtual ~RunningFileDialog() = default;
    // True once it has ended; chosen then holds the path, or nothing when cancelled or when it
    // failed, which failed then says.
    virtual bool finished(std::vector<std::string>& chosen, bool& failed) = 0;
    // Once finished: it found no dialog to show after all (nothing was chosen, nothing failed).
    virtual bool unavailable() const { return false; }
};

// Starts the platform's dialog beside the host where it is a separate program. Null where the
// dialog is modal (use runNativeFileDialog), and null with unavailable set where there is none.
std::unique_ptr<RunningFileDialog> startNativeFileDialog(const CNewFileSelector& selector, bool& unavailable);

} // namespace qgui
