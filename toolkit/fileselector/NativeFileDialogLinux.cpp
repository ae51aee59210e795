// The desktop's file dialog: its file chooser portal where the session has one, else the chooser
// program (zenity or kdialog).
#include "NativeFileDialog.h"

#include "CNewFileSelector.h"
#include "FileChooserProcess.h"
#include "PortalFileChooser.h"

#include <unistd.h>

namespace qgui {
namespace {

class DesktopFileDialog final : public RunningFileDialog {
public:
    // Null when the session has no portal and no chooser program is installed.
    static std::unique_ptr<DesktopFileDialog> start(const CNewFileSelector& selector)
    {
        std::unique_ptr<DesktopFileDialog> dialog(new DesktopFileDialog(selector));
        dialog->portal = PortalFileChooser::start(selector);
        if (!dialog->portal && !(dialog->program = FileChooserProcess::start(selector)))
            return nullptr;
        return dialog;
    }

    bool finished(std::vector<std::string>& chosen, bool& failed) override
    {
        if (portal) {
            if (!portal->finished(chosen, failed))
                return false;
            const bool missing = portal->portalMissing();
            portal.reset();
            if (!missing)
                return true;
            // The bus is there but no portal answers for files: the programs, as without a bus.
            program = FileChooserProcess::start(selector);
            if (!program) {
                none = true;
                return true;
            }
        }
        return !program || program->finished(chosen, failed);
    }

    bool unavailable() const override { return none; }

private:
    explicit DesktopFileDialog(const CNewFileSelector& selector) : selector(selector) {}

    const CNewFileSelector& selector; // owns this dialog
    std::unique_ptr<PortalFileChooser> portal;
    std::unique_ptr<FileChooserProcess> program;
    bool none = false;
};

} // namespace

bool runNativeFileDialog(const CNewFileSelector& selector, std::vector<std::string>& chosen, bool& failed)
{
    std::unique_ptr<DesktopFileDialog> dialog = DesktopFileDialog::start(selector);
    if (!dialog)
        return false;
    while (!dialog->finished(chosen, failed))
        usleep(10000);
    return !chosen.empty();
}

std::unique_ptr<RunningFileDialog> startNativeFileDialog(const CNewFileSelector& selector, bool& unavailable)
{
    std::unique_ptr<DesktopFileDialog> dialog = DesktopFileDialog::start(selector);
    unavailable = !dialog;
    return dialog;
}

} // namespace qgui
