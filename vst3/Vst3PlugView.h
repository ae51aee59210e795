// The editor in the host's window (IPlugView): X11 embedding driven by the host's run loop on
// Linux, a child HWND on Windows. It shows the effect the controller chose: the processor's
// when the two are linked, else the controller's own.
#pragma once

#include "EffectLink.h"
#include "interfaces/Vst3View.h"

#include <atomic>

class Vst3Controller;

class Vst3PlugView final : public vst3::IPlugView,
                           public vst3::IPlugViewContentScaleSupport,
                           public vst3::IEventHandler,
                           public vst3::ITimerHandler {
public:
    // hostContext: the controller's host, asked for a run loop when the frame has none.
    Vst3PlugView(effectlink::SharedEffect effect, vst3::FUnknown* hostContext);

    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 QG_VST3_API addRef() override;
    vst3::uint32 QG_VST3_API release() override;

    vst3::tresult QG_VST3_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult QG_VST3_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult QG_VST3_API removed() override;
    vst3::tresult QG_VST3_API onWheel(float) override { return vst3::kResultFalse; }
    vst3::tresult QG_VST3_API onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult QG_VST3_API onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
    vst3::tresult QG_VST3_API getSize(vst3::ViewRect* size) override;
    vst3::tresult QG_VST3_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult QG_VST3_API onFocus(vst3::TBool) override { return vst3::kResultOk; }
    vst3::tresult QG_VST3_API setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult QG_VST3_API canResize() override { return vst3::kResultFalse; }
    vst3::tresult QG_VST3_API checkSizeConstraint(vst3::ViewRect* rect) override;

    vst3::tresult QG_VST3_API setContentScaleFactor(float factor) override;

    void QG_VST3_API onFDIsSet(int fd) override;
    void QG_VST3_API onTimer() override;

    // The editor asks for a new size (its zoom menu): the frame is asked to resize around it.
    bool requestResize(int width, int height);
    bool isAttached() const { return attachedNow; }
    // The controller's host is going away: the editor closes.
    void detach();
    // The controller that made the view hears when it goes; null when the controller went first.
    void setOwner(Vst3Controller* controller) { owner = controller; }

private:
    ~Vst3PlugView();
    vst3::IRunLoop* findRunLoop();

    std::atomic<vst3::uint32> references{1};
    effectlink::SharedEffect effect;
    vst3::FUnknown* host;
    Vst3Controller* owner = nullptr;
    vst3::IPlugFrame* frame = nullptr;
    vst3::IRunLoop* runLoop = nullptr;
    bool attachedNow = false;
    bool watching = false;
    bool timing = false;
};
