/*
 * Shows a file dialog either blocking in runModal, or started by run and ended through poll; a
 * process-wide test answer can replace both. Each start clears selected, failed and unavailable.
 * startNativeFileDialog either returns a dialog to poll, or sets none when there is no dialog at
 * all; when it does neither, runNativeFileDialog runs the dialog blocking.
 */
#include "CNewFileSelector.h"

#include "NativeFileDialog.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace qgui {

namespace {
std::mutex testAnswerMutex;
CNewFileSelector::TestAnswer& testAnswer()
{
    static CNewFileSelector::TestAnswer answer;
    return answer;
}
} // namespace

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style)
{
    return new CNewFileSelector(parent, style);
}

void CNewFileSelector::setDefaultExtension(const CFileExtension& extension)
{
    defaultExtension = extension;
    // The extension is added to the list only when it is not already there.
    for (const CFileExtension& known : extensions)
        if (known == extension)
            return;
    extensions.push_back(extension);
}

void CNewFileSelector::setTestAnswer(TestAnswer answer)
{
    std::lock_guard<std::mutex> lock(testAnswerMutex);
    testAnswer() = std::move(answer);
}

bool CNewFileSelector::runModal()
{
    selected.clear();
    failed = unavailable = false;
    if (takeTestAnswer())
        return !selected.empty();
    bool none = false;
    if (std::unique_ptr<RunningFileDialog> dialog = startNativeFileDialog(*this, none)) {
        // Polls every 10 ms until the dialog ends.
        while (!dialog->finished(selected, failed))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        unavailable = dialog->unavailable();
    } else if (none) {
        unavailable = true;
    } else {
        runNativeFileDialog(*this, selected, failed);
    }
    return !selected.empty();
}

bool CNewFileSelector::takeTestAnswer()
{
    TestAnswer answer;
    {
        std::lock_guard<std::mutex> lock(testAnswerMutex);
        // Copied under the lock and called after it is released, so the answer runs without
        // holding the mutex.
        answer = testAnswer();
    }
    if (!answer)
        return false;
    // An empty answer is a cancel, but it still replaces the dialog.
    if (std::optional<std::string> path = answer(*this))
        selected.push_back(*path);
    return true;
}

CNewFileSelector::CNewFileSelector(CFrame* parent, Style style) : parent(parent), style(style) {}

CNewFileSelector::~CNewFileSelector() = default;

bool CNewFileSelector::run(std::function<void(bool chosen)> done)
{
    if (running)
        return false; // one dialog at a time
    selected.clear();
    failed = unavailable = false;
    if (takeTestAnswer()) {
        done(!selected.empty());
        return true;
    }
    bool none = false;
    // A started dialog is kept in running, and done waits in whenDone until poll sees the end.
    running = startNativeFileDialog(*this, none);
    if (running) {
        whenDone = std::move(done);
        return true;
    }
    if (none) {
        unavailable = true;
        return false;
    }
    runNativeFileDialog(*this, selected, failed);
    done(!selected.empty());
    return true;
}

bool CNewFileSelector::poll()
{
    if (!running)
        return false;
    if (!running->finished(selected, failed))
        return true;
    unavailable = running->unavailable();
    running.reset();
    // done may release the last reference to this selector: nothing of it is used afterwards.
    std::function<void(bool)> done = std::move(whenDone);
    const bool chosen = !selected.empty();
    done(chosen);
    return false;
}

const char* CNewFileSelector::getSelectedFile(int index) const
{
    if (index < 0 || index >= getNumSelectedFiles())
        return nullptr;
    // The pointer stays valid only until the next start clears selected.
    return selected[static_cast<std::size_t>(index)].c_str();
}

} // namespace qgui
