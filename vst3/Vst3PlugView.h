// The editor in the host's window (IPlugView): X11 embedding driven by the host's run loop on
// Linux, a child HWND on Windows. It shows the effect its controller shows: the processor's when
// the two are linked, else the controller's own. A view whose controller went refuses everything.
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
    Vst3PlugView(Vst3Controller& controller, vst3::FUnknown* hostContext);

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
    vst3::tresult QG_VST3_API onFocus(vst3::TBool) override;
    vst3::tresult QG_VST3_API setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult QG_VST3_API canResize() override { return vst3::kResultFalse; }
    vst3::tresult QG_VST3_API checkSizeConstraint(vst3::ViewRect* rect) override;

    vst3::tresult QG_VST3_API setContentScaleFactor(float factor) override;

    void QG_VST3_API onFDIsSet(int fd) override;
    void QG_VST3_API onTimer() override;

    // The editor already took a new size (the effect's audioMasterSizeWindow): the frame is told.
    bool requestResize(int width, int height);
    bool isAttached() const { return attachedNow; }
    // The controller's effect is going away: the editor closes. The run loop's last reference
    // to the view may go inside: a caller that uses the view afterwards holds one across it.
    void detach();
    // The controller is going: the editor closes, and the view refuses everything from now on.
    void controllerGone();

private:
    ~Vst3PlugView();
    vst3::IRunLoop* findRunLoop();
    // The effect the view shows now: the open editor's, else the controller's; null once the
    // controller went.
    adapter::HostedEffect* shown() const;
    // Closes the editor and leaves the host's run loop, without holding the view.
    void closeWindow();
    // Asks the frame for the window of a zoom; the editor takes it when the host agrees.
    void requestZoom(int percent, bool usersChoice);
    void applyPendingZoom();

    std::atomic<vst3::uint32> references{1};
    Vst3Controller* owner;
    effectlink::SharedEffect effect;  // the open editor's effect, held while attached
    vst3::FUnknown* host;
    vst3::IPlugFrame* frame = nullptr;
    vst3::IRunLoop* runLoop = nullptr;
    int hostZoom = 0;  // the zoom nearest the host's content scale; 0 before it says one
    // The zoom asked of the frame and not yet taken, and whether the user chose it.
    int pendingZoom = 0;
    bool pendingIsUsersChoice = false;
    bool attachedNow = false;
    bool watching = false;
    bool timing = false;
};
