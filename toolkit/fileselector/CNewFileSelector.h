// An open or save dialog. On Windows it is the system's common dialog; on Linux the desktop's file
// chooser portal, else its chooser program (zenity or kdialog), either beside the host. Where there
// is none the selector answers "cancelled" and says so. Tests answer it through setTestAnswer.
#pragma once

#include "CFileExtension.h"
#include "CReferenceCounter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qgui {

class CFrame;
class RunningFileDialog;

class CNewFileSelector : public CBaseObject {
public:
    enum Style {
        kSelectFile,      // open one existing file
        kSelectSaveFile,  // choose a name to save under
    };

    // The creator holds the first reference and calls forget() when done.
    static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);

    void setTitle(const std::string& text) { title = text; }
    void setInitialDirectory(const std::string& path) { initialDirectory = path; }
    void setDefaultSaveName(const std::string& name) { defaultSaveName = name; }
    void setDefaultExtension(const CFileExtension& extension);
    void addFileExtension(const CFileExtension& extension) { extensions.push_back(extension); }
    void setAllowMultiFileSelection(bool state) { multipleFiles = state; }
    // The native window the dialog belongs to (an HWND on Windows); none by default.
    void setOwnerWindow(void* window) { ownerWindow = window; }

    // Runs the dialog to its end; false when the user cancelled.
    bool runModal();
    // Starts the dialog. A chooser program returns at once and reports through done when poll()
    // sees it end; a modal dialog or a test answer calls done before run returns. False, without
    // calling done, when no dialog can be shown at all.
    bool run(std::function<void(bool chosen)> done);
    // For a dialog started by run: true while it runs; its end calls done.
    bool poll();
    // After an answer that chose nothing: true when the dialog failed rather than being cancelled.
    bool hasFailed() const { return failed; }
    // After an answer that chose nothing: true when there turned out to be no dialog to show.
    bool isUnavailable() const { return unavailable; }
    int getNumSelectedFiles() const { return static_cast<int>(selected.size()); }
    // Null for an index out of range.
    const char* getSelectedFile(int index) const;

    Style getStyle() const { return style; }
    const std::string& getTitle() const { return title; }
    const std::string& getInitialDirectory() const { return initialDirectory; }
    const std::string& getDefaultSaveName() const { return defaultSaveName; }
    const std::vector<CFileExtension>& getFileExtensions() const { return extensions; }
    const CFileExtension* getDefaultExtension() const { return defaultExtension ? &*defaultExtension : nullptr; }
    bool getAllowMultiFileSelection() const { return multipleFiles; }
    CFrame* getParent() const { return parent; }
    void* getOwnerWindow() const { return ownerWindow; }

    // Replaces the dialog for the whole process: the answer is the chosen path, or nothing to
    // cancel. An empty function brings the dialog back.
    using TestAnswer = std::function<std::optional<std::string>(const CNewFileSelector&)>;
    static void setTestAnswer(TestAnswer answer);

private:
    CNewFileSelector(CFrame* parent, Style style);
    ~CNewFileSelector() override;
    // With a test answer set: takes it as the selection and says true.
    bool takeTestAnswer();

    CFrame* parent;
    Style style;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::vector<CFileExtension> extensions;
    std::optional<CFileExtension> defaultExtension;
    bool multipleFiles = false;
    void* ownerWindow = nullptr;
    std::vector<std::string> selected;
    bool failed = false;
    bool unavailable = false;
    std::unique_ptr<RunningFileDialog> running;
    std::function<void(bool)> whenDone;
};

} // namespace qgui
