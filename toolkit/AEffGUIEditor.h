// Binds a toolkit frame to the plug-in's editor interface: the host's editor calls reach the
// frame, and control gestures reach the host as begin/end of parameter edits.
#pragma once

#include "AEffEditor.h"
#include "VSTGUIEditorInterface.h"

#include <atomic>
#include <thread>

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

protected:
    // Controls belong to the window's thread. Other threads (automation, suspend and resume on
    // the host's threads) must not touch them: they leave requests that the next idle applies.
    bool isWindowOpen() const { return windowOpen.load(); }
    bool isWindowThread() const { return windowThread.load() == std::this_thread::get_id(); }
    // A tick of the window's own timer: the editor's idle, then idle time for the host, but
    // never from inside the host's own editor idle.
    void idleFromWindowTimer();

    ERect rect{};
    CFrame* frame = nullptr;

private:
    std::atomic<bool> windowOpen{false};
    std::atomic<std::thread::id> windowThread{};
    bool insideIdle = false;
};

} // namespace qgui
