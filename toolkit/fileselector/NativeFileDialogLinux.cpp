// The desktop's chooser program (zenity or kdialog) as the file dialog.
#include "NativeFileDialog.h"

#include "FileChooserProcess.h"

namespace qgui {

bool runNativeFileDialog(const CNewFileSelector& selector, std::vector<std::string>& chosen, bool& failed)
{
    std::unique_ptr<FileChooserProcess> chooser = FileChooserProcess::start(selector);
    if (!chooser)
        return false;
    chooser->wait(chosen, failed);
    return !chosen.empty();
}

std::unique_ptr<RunningFileDialog> startNativeFileDialog(const CNewFileSelector& selector, bool& unavailable)
{
    std::unique_ptr<FileChooserProcess> chooser = FileChooserProcess::start(selector);
    unavailable = !chooser;
    return chooser;
}

} // namespace qgui
