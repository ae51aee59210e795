// Binds a toolkit frame to the plug-in's editor interface: the host's editor calls reach the
// frame, and control gestures reach the host as begin/end of parameter edits.
#pragma once

#include "AEffEditor.h"
#include "EditorLock.h"
#include "VSTGUIEditorInterface.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#ifndef _WIN32
#include "platform/linux/SelfDrive.h"
#endif

namespace qgui {

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(void* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    // Records the parent window; subclasses build their frame after calling this.
    bool open(void* ptr) override;
    // Closes the frame (which releases every view) and forgets the parent window.
    void close() override;
    // Repaints what changed since the last idle (the host's effEditIdle, or the window's timer).
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;
    // The knob mode is process-wide (see CFrame::setKnobMode).
    bool setKnobMode(VstInt32 mode) override;

    // Called by the effect after a parameter changed; the default does nothing.
    virtual void setParameter(VstInt32 index, float value);

    void beginEdit(int32_t index) override;
    void endEdit(int32_t index) override;
    CFrame* getFrame() const override { return frame; }

    // Each editor opcode holds the window for its length (an idle that finds the window being
    // served meanwhile is skipped).
    bool hostCallBegins(VstInt32 opcode) override;
    void hostCallEnds(VstInt32 opcode) override;
    // For a format's own calls into the editor outside the dispatcher: held for their length.
    std::unique_lock<EditorLock> holdForHost();
    // True on the thread of an editor that serves itself (X11, a host that stopped idling it):
    // formats that promise their host calls on its GUI thread keep them for its next call.
    static bool onSelfDriveThread();

protected:
    // Controls and the window are touched only with the window held: by the host's editor calls,
    // the window's own thread when the window is free, and the self-drive. Other calls (automation,
    // suspend and resume on the host's threads) get an empty lock and leave requests that the next
    // idle applies.
    bool isWindowOpen() const { return windowOpen.load(); }
    std::unique_lock<EditorLock> holdWindow();
    // Starts the window's periodic idle; on X11, where the window's timer ticks only inside an idle,
    // a host that stops idling the editor is stood in for (SelfDrive.h).
    void startIdleTimer(uint32_t milliseconds);
    // Stops whatever serves the window besides the host and holds the window: the first thing
    // every close does.
    std::unique_lock<EditorLock> holdForClose();
    // A tick of the window's own timer: the editor's idle, then idle time for the host, but
    // never from inside the host's own editor idle.
    void idleFromWindowTimer();

    ERect rect{};
    CFrame* frame = nullptr;

private:
    // Ends a popup menu the self-drive runs, so that a close does not wait for the user.
    void cancelModalLoops();

    std::atomic<bool> windowOpen{false};
    std::atomic<std::thread::id> windowThread{};
    bool insideIdle = false;
    EditorLock windowLock;
    std::mutex cancelMutex;
    std::function<void()> cancelModal; // under cancelMutex
#ifndef _WIN32
    SelfDrive selfDrive;
#endif
};

} // namespace qgui
