#include "Vst3RunLoop.h"

#include <poll.h>

#include <algorithm>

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

namespace {

bool sameSize(const ViewRect& a, const ViewRect& b)
{
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

} // namespace

RunLoopFrame::~RunLoopFrame()
{
    // What a host's run loop does with handlers still registered when it goes; a handler that
    // goes with its last reference and unregisters finds nothing left.
    const std::vector<Watch> watching = std::move(handlers);
    const std::vector<Timer> timing = std::move(timers);
    handlers.clear();
    timers.clear();
    for (const Watch& watch : watching)
        watch.handler->release();
    for (const Timer& timer : timing)
        timer.handler->release();
}

tresult QG_VST3_API RunLoopFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    ViewRect current{};
    if (view->getSize(&current) != kResultOk)
        return kInternalError;
    requested.push_back({*newSize, current});
    // A view that says it already has the size gets nothing done (the SDK's editorhost).
    if (sameSize(current, *newSize))
        return kResultTrue;
    switch (resizeAnswer) {
    case ResizeAnswer::kRefuses:
        return kResultFalse;
    case ResizeAnswer::kAgreesWithoutOnSize:
        setWindowSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
        return kResultTrue;
    case ResizeAnswer::kResizesAndCallsOnSize:
        break;
    }
    // The host resizes its window, then tells the view, and checks that the view followed.
    setWindowSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
    ViewRect size = window;
    view->onSize(&size);
    if (view->getSize(&current) != kResultOk)
        return kInternalError;
    return sameSize(current, window) ? kResultTrue : kResultFalse;
}

tresult QG_VST3_API RunLoopFrame::registerEventHandler(IEventHandler* handler, int fd)
{
    if (!handler || fd < 0)
        return kInvalidArgument;
    handlers.push_back({handler, fd});
    handler->addRef();
    return kResultOk;
}

tresult QG_VST3_API RunLoopFrame::unregisterEventHandler(IEventHandler* handler)
{
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (it->handler == handler) {
            handlers.erase(it);
            handler->release();  // last: the handler may go with it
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
    handler->addRef();
    return kResultOk;
}

tresult QG_VST3_API RunLoopFrame::unregisterTimer(ITimerHandler* handler)
{
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->handler == handler) {
            timers.erase(it);
            handler->release();
            return kResultOk;
        }
    return kResultFalse;
}

void RunLoopFrame::service()
{
    // Copies: a handler may unregister itself or another while it runs. Each is called only while
    // still registered, and held for the call.
    const std::vector<Watch> watching = handlers;
    for (const Watch& watch : watching) {
        const bool registered = std::any_of(handlers.begin(), handlers.end(),
                                            [&](const Watch& kept) { return kept.handler == watch.handler; });
        pollfd descriptor{watch.fd, POLLIN, 0};
        if (registered && poll(&descriptor, 1, 0) > 0) {
            watch.handler->addRef();
            watch.handler->onFDIsSet(watch.fd);
            watch.handler->release();
        }
    }
    const auto now = std::chrono::steady_clock::now();
    const std::vector<Timer> due = timers;
    for (const Timer& timer : due) {
        if (timer.due > now)
            continue;
        bool registered = false;
        for (Timer& kept : timers)
            if (kept.handler == timer.handler) {
                kept.due = now + kept.interval;
                registered = true;
            }
        if (registered) {
            timer.handler->addRef();
            timer.handler->onTimer();
            timer.handler->release();
        }
    }
}

} // namespace vst3host
