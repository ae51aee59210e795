// A Linux host's frame around a plug-in view, with the run loop that X11 editors need: it watches
// their descriptors and fires their timers when the host's GUI thread calls service(). As the
// SDK's run loop does, it holds a reference to each handler while it is registered.
#pragma once

#include "Vst3HostObjects.h"
#include "Vst3View.h"

#include <chrono>
#include <vector>

namespace vst3host {

class RunLoopFrame final : public HostObject<vst3::IPlugFrame>, public vst3::IRunLoop {
public:
    // How the host answers a view's resizeView when the view's size differs from the new one
    // (the same size is answered kResultTrue with nothing done, as the SDK's editorhost does).
    enum class ResizeAnswer {
        kResizesAndCallsOnSize,  // the window takes the size, then onSize; true if getSize agrees
        kAgreesWithoutOnSize,    // the window takes the size; kResultTrue and no onSize
        kRefuses,                // kResultFalse, nothing changes
    };

    // offerRunLoop false: a frame of a host without a run loop.
    explicit RunLoopFrame(bool offerRunLoop = true) : offersRunLoop(offerRunLoop) {}
    ~RunLoopFrame();

    vst3::tresult QG_VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 QG_VST3_API addRef() override { return HostObject<vst3::IPlugFrame>::addRef(); }
    vst3::uint32 QG_VST3_API release() override { return HostObject<vst3::IPlugFrame>::release(); }

    vst3::tresult QG_VST3_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    vst3::tresult QG_VST3_API registerEventHandler(vst3::IEventHandler* handler, int fd) override;
    vst3::tresult QG_VST3_API unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult QG_VST3_API registerTimer(vst3::ITimerHandler* handler, vst3::uint64 milliseconds) override;
    vst3::tresult QG_VST3_API unregisterTimer(vst3::ITimerHandler* handler) override;

    // Calls the handlers whose descriptor is readable and the timers that are due.
    void service();
    std::size_t watches() const { return handlers.size(); }
    std::size_t timerCount() const { return timers.size(); }

    void setResizeAnswer(ResizeAnswer answer) { resizeAnswer = answer; }
    // The host's window around the view: set by whoever opens it, changed by resizeView.
    void setWindowSize(int width, int height) { window = {0, 0, width, height}; }
    const vst3::ViewRect& windowSize() const { return window; }
    struct ResizeRequest {
        vst3::ViewRect asked;       // what the view asked for
        vst3::ViewRect viewSize;    // what the view's getSize said at that moment
    };
    const std::vector<ResizeRequest>& resizes() const { return requested; }
    void clearResizes() { requested.clear(); }

private:
    struct Watch {
        vst3::IEventHandler* handler;
        int fd;
    };
    struct Timer {
        vst3::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };
    bool offersRunLoop;
    ResizeAnswer resizeAnswer = ResizeAnswer::kResizesAndCallsOnSize;
    vst3::ViewRect window{};
    std::vector<Watch> handlers;
    std::vector<Timer> timers;
    std::vector<ResizeRequest> requested;
};

} // namespace vst3host
