/*
 * Implements the test host: a record of host callbacks shared by the whole process and guarded by
 * a mutex, the callback recordingHost that fills it and answers size requests from a settable
 * slot, and EditorHost, which builds a Plugin on that callback and drives it through its AEffect.
 * Construction switches to the memory-backed frame once and empties the record; destruction sends
 * effClose. press, release, move and click use frame() unchecked, so they need an open window.
 */
#include "EditorHost.h"

#include "platform/PlatformHooks.h"
#include "platform/memory/MemoryPlatformFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace editortest {

void HostRecord::add(const HostCall& call)
{
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
}

std::vector<HostCall> HostRecord::take()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The list is swapped out under the lock, so each call returns only the calls since the
    // previous take and leaves the record empty.
    return std::exchange(calls, {});
}

std::vector<float> HostRecord::automatedValues(VstInt32 index)
{
    std::vector<float> values;
    // Reads through take, so calls of other opcodes and indices are discarded too.
    for (const HostCall& call : take())
        if (call.opcode == audioMasterAutomate && call.index == index)
            values.push_back(call.opt);
    return values;
}

HostRecord& hostRecord()
{
    // One record per process, shared by every EditorHost alive at once.
    static HostRecord record;
    return record;
}

namespace {
std::function<void(const HostCall&)>& hostCallAction()
{
    static std::function<void(const HostCall&)> action;
    return action;
}
} // namespace

void setHostCallAction(std::function<void(const HostCall&)> action)
{
    hostCallAction() = std::move(action);
}

std::atomic<VstIntPtr>& sizeWindowAnswerSlot()
{
    // Starts at 0, so a host refuses resizes until a test sets 1.
    static std::atomic<VstIntPtr> answer{0};
    return answer;
}

void setSizeWindowAnswer(VstIntPtr answer)
{
    sizeWindowAnswerSlot().store(answer);
}

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
{
    switch (opcode) {
    case audioMasterVersion: return kVstVersion;
    case audioMasterSizeWindow:
        // Width goes in index and height in opt, e.g. {audioMasterSizeWindow, 800, 618.0f} for a
        // 200 % zoom.
        hostRecord().add({opcode, index, static_cast<float>(value)});
        return sizeWindowAnswerSlot().load();
    case audioMasterAutomate:
    case audioMasterUpdateDisplay:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        hostRecord().add({opcode, index, opt});
        // Runs inside the callback after recording, so the action may call back into the plugin
        // mid-edit.
        if (hostCallAction())
            hostCallAction()({opcode, index, opt});
        return 0;
    default: return 0;
    }
}

EditorHost::EditorHost()
{
    // The editor opens on the window-free frame: these tests run without a display.
    static const bool memoryFrames =
        (qgui::platform::setPlatformFrameHook(&qgui::platform::createMemoryPlatformFrame), true);
    (void)memoryFrames;
    pluginObject = new Plugin(&recordingHost);
    aeffect = pluginObject->getAeffect();
    // Drops calls made while the plugin was built, so tests see only their own.
    hostRecord().take();
}

EditorHost::~EditorHost()
{
    // effClose deletes the effect, with an open window or not.
    dispatch(effClose);
}

VstIntPtr EditorHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
}

bool EditorHost::open()
{
    // Both parts are needed: a return of 1 without a frame still counts as a failed open.
    return dispatch(effEditOpen, 0, 0, &parentWindow) == 1 && frame() != nullptr;
}

std::string EditorHost::programName()
{
    char name[64] = {};
    dispatch(effGetProgramName, 0, 0, name);
    return name;
}

void EditorHost::processLoud(int frames)
{
    // Rate and mains-on come before processReplacing; at 44100 Hz the 100 Hz sine repeats every
    // 441 frames.
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effMainsChanged, 0, 1);
    std::vector<float> left(static_cast<size_t>(frames)), right(left.size()), outLeft(left.size()),
        outRight(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.9f * static_cast<float>(std::sin(2.0 * M_PI * 100.0 * static_cast<double>(i) / 44100.0));
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    aeffect->processReplacing(aeffect, inputs, outputs, frames);
}

qgui::CControl* EditorHost::control(int32_t tag)
{
    qgui::CFrame* f = frame();
    if (f)
        for (int i = 0; i < f->getNbViews(); ++i)
            if (auto* c = dynamic_cast<qgui::CControl*>(f->getView(i)); c && c->getTag() == tag)
                return c;
    // A non-fatal failure: the test goes on and receives nullptr.
    ADD_FAILURE() << "no control with tag " << tag;
    return nullptr;
}

void EditorHost::press(double x, double y, int32_t buttons)
{
    frame()->platformOnMouseDown(qgui::CPoint(x, y), qgui::CButtonState(buttons));
}

void EditorHost::release(double x, double y, int32_t buttons)
{
    frame()->platformOnMouseUp(qgui::CPoint(x, y), qgui::CButtonState(buttons));
}

void EditorHost::move(double x, double y, int32_t buttons)
{
    frame()->platformOnMouseMoved(qgui::CPoint(x, y), qgui::CButtonState(buttons));
}

void EditorHost::click(double x, double y, int32_t buttons)
{
    press(x, y, buttons);
    // The release carries the same buttons minus kDoubleClick.
    release(x, y, buttons & ~(qgui::kDoubleClick));
}

} // namespace editortest
