// An effect made in the test process and driven only through its AEffect record, as a host
// drives it, with the editor open on the window-free frame; the host callbacks are recorded.
#pragma once

#include "CFrame.h"
#include "Editor.h"
#include "Plugin.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace editortest {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float opt;
    bool operator==(const HostCall& o) const { return opcode == o.opcode && index == o.index && opt == o.opt; }
};

// The calls of audioMasterAutomate, UpdateDisplay, BeginEdit and EndEdit, in order, and of
// audioMasterSizeWindow (index: width, opt: height).
class HostRecord {
public:
    void add(const HostCall& call);
    std::vector<HostCall> take();
    std::vector<float> automatedValues(VstInt32 index);

private:
    std::mutex mutex;
    std::vector<HostCall> calls;
};
HostRecord& hostRecord();
// What the host does, inside its callback, after recording one of those calls (null: nothing).
void setHostCallAction(std::function<void(const HostCall&)> action);
// What the host answers audioMasterSizeWindow: 1 resizes its window, 0 (the default) refuses.
void setSizeWindowAnswer(VstIntPtr answer);
VstIntPtr VSTCALLBACK recordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt);

class EditorHost {
public:
    EditorHost();
    ~EditorHost();
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    bool open();
    void close() { dispatch(effEditClose); }
    void idle() { dispatch(effEditIdle); }
    void setParameter(VstInt32 index, float value) { aeffect->setParameter(aeffect, index, value); }
    float getParameter(VstInt32 index) { return aeffect->getParameter(aeffect, index); }
    std::string programName();
    // Resumes at 44.1 kHz and processes this many stereo frames of a loud 100 Hz sine.
    void processLoud(int frames);

    AEffect* effect() const { return aeffect; }
    Plugin& plugin() { return *pluginObject; }
    Editor& editor() { return *static_cast<Editor*>(pluginObject->getEditor()); }
    qgui::CFrame* frame() { return editor().getFrame(); }
    // The control with this tag in the open window (a test failure when missing).
    qgui::CControl* control(int32_t tag);
    template <typename T>
    T* controlAs(int32_t tag)
    {
        return dynamic_cast<T*>(control(tag));
    }

    // Mouse events as the window back-end delivers them.
    void press(double x, double y, int32_t buttons = qgui::kLButton);
    void release(double x, double y, int32_t buttons = qgui::kLButton);
    void move(double x, double y, int32_t buttons = 0);
    void click(double x, double y, int32_t buttons = qgui::kLButton);

private:
    Plugin* pluginObject = nullptr;
    AEffect* aeffect = nullptr;
    int parentWindow = 0;
};

} // namespace editortest
