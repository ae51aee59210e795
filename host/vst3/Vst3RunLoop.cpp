#include "Vst3RunLoop.h"

#include <poll.h>

using namespace vst3;

namespace vst3host {

tresult QG_VST3_API RunLoopFrame::queryInterface(const TUID iid, void** object)
{
    if (offersRunLoop && object && sameUid(iid, kIRunLoopIid)) {
        *object = static_cast<IRunLoop*>(this);
        addRef();
        return kResultOk;
    }
    return answerQuery(iid, object, kIPlugFrameIid);
}

tresult QG_VST3_API RunLoopFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    requested.push_back(*newSize);
    // A host resizes its window, then tells the view.
    view->onSize(newSize);
    return kResultTrue;
}

tresult QG_VST3_API RunLoopFrame::registerEventHandler(IEventHandler* handler, int fd)
{
    if (!handler || fd < 0)
        return kInvalidArgument;
    handlers.push_back({handler, fd});
    return kResultOk;
}

tresult QG_VST3_API RunLoopFrame::unregisterEventHandler(IEventHandler* handler)
{
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (it->handler == handler) {
            handlers.erase(it);
            return kResultOk;
        }
    return kResultFalse;
}

tresult QG_VST3_API RunLoopFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds)
{
    if (!handler || milliseconds == 0)
        return kInvalidArgument;
    const std::chrono::milliseconds interval(milliseconds);
    timers.push_back({handler, interval, std::chrono::steady_clock::now() + interval});
    return kResultOk;
}

tresult QG_VST3_API RunLoopFrame::unregisterTimer(ITimerHandler* handler)
{
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->handler == handler) {
            timers.erase(it);
            return kResultOk;
        }
    return kResultFalse;
}

void RunLoopFrame::service()
{
    // Copies: a handler may unregister itself while it runs.
    const std::vector<Watch> watching = handlers;
    for (const Watch& watch : watching) {
        pollfd descriptor{watch.fd, POLLIN, 0};
        if (poll(&descriptor, 1, 0) > 0)
            watch.handler->onFDIsSet(watch.fd);
    }
    const auto now = std::chrono::steady_clock::now();
    const std::vector<Timer> due = timers;
    for (const Timer& timer : due)
        if (timer.due <= now) {
            for (Timer& kept : timers)
                if (kept.handler == timer.handler)
                    kept.due = now + kept.interval;
            timer.handler->onTimer();
        }
}

} // namespace vst3host
