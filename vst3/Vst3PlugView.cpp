#include "Vst3PlugView.h"

#include "Editor.h"
#include "NearestZoom.h"
#include "Vst3Controller.h"

#ifndef _WIN32
#include "XEmbedInfo.h"
#endif

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace vst3;

namespace {

#ifdef _WIN32
constexpr const char* kOurPlatform = kPlatformTypeHWND;
#else
constexpr const char* kOurPlatform = kPlatformTypeX11EmbedWindowID;
#endif
// The editor's own refresh rate: the needle, and repaints that input caused.
constexpr uint64 kTimerMilliseconds = 15;

} // namespace

Vst3PlugView::Vst3PlugView(effectlink::SharedEffect effect, FUnknown* hostContext)
    : effect(std::move(effect)), host(hostContext)
{
    if (host)
        host->addRef();
}

Vst3PlugView::~Vst3PlugView()
{
    detach();
    if (runLoop)
        runLoop->release();
    if (owner)
        owner->forgetView(this);
    if (host)
        host->release();
}

tresult QG_VST3_API Vst3PlugView::queryInterface(const TUID iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPlugViewIid))
        *object = static_cast<IPlugView*>(this);
    else if (sameUid(iid, kIPlugViewContentScaleSupportIid))
        *object = static_cast<IPlugViewContentScaleSupport*>(this);
#ifndef _WIN32
    else if (sameUid(iid, kIEventHandlerIid))
        *object = static_cast<IEventHandler*>(this);
    else if (sameUid(iid, kITimerHandlerIid))
        *object = static_cast<ITimerHandler*>(this);
#endif
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 QG_VST3_API Vst3PlugView::addRef()
{
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 QG_VST3_API Vst3PlugView::release()
{
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

IRunLoop* Vst3PlugView::findRunLoop()
{
    if (runLoop)
        return runLoop;
    void* object = nullptr;
    if (frame && frame->queryInterface(kIRunLoopIid.bytes, &object) == kResultOk && object)
        runLoop = static_cast<IRunLoop*>(object);
    else if (host && host->queryInterface(kIRunLoopIid.bytes, &object) == kResultOk && object)
        runLoop = static_cast<IRunLoop*>(object);
    return runLoop;
}

tresult QG_VST3_API Vst3PlugView::isPlatformTypeSupported(FIDString type)
{
    if (!type || std::strcmp(type, kOurPlatform) != 0)
        return kResultFalse;
#ifndef _WIN32
    // Nothing but the host's run loop would ever service the editor's X connection. Hosts ask
    // before they give the frame that offers it: then the answer waits for attached.
    if (frame && !findRunLoop())
        return kResultFalse;
#endif
    return kResultTrue;
}

tresult QG_VST3_API Vst3PlugView::attached(void* parent, FIDString type)
{
    if (attachedNow)
        return kResultFalse;
    if (!parent || !type || std::strcmp(type, kOurPlatform) != 0)
        return kInvalidArgument;
#ifndef _WIN32
    if (!findRunLoop())
        return kResultFalse;
#endif
    if (!effect->openEditor(parent))
        return kResultFalse;
    attachedNow = true;
#ifndef _WIN32
    xembed::markChildren(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent)));
    const int fd = effect->editorEventDescriptor();
    watching = fd >= 0 && runLoop->registerEventHandler(this, fd) == kResultOk;
    timing = runLoop->registerTimer(this, kTimerMilliseconds) == kResultOk;
#endif
    return kResultOk;
}

tresult QG_VST3_API Vst3PlugView::removed()
{
    if (!attachedNow)
        return kResultFalse;
    detach();
    return kResultOk;
}

void Vst3PlugView::detach()
{
    if (!attachedNow)
        return;
    if (runLoop && watching)
        runLoop->unregisterEventHandler(this);
    if (runLoop && timing)
        runLoop->unregisterTimer(this);
    watching = timing = false;
    effect->closeEditor();
    attachedNow = false;
    // The run loop is the host's, often its frame: held no longer than the window it serves.
    if (runLoop) {
        runLoop->release();
        runLoop = nullptr;
    }
}

tresult QG_VST3_API Vst3PlugView::getSize(ViewRect* size)
{
    int width = 0, height = 0;

    if (!size || !effect->editorSize(width, height))
        return kInvalidArgument;
    *size = ViewRect{0, 0, width, height};
    return kResultOk;
}

tresult QG_VST3_API Vst3PlugView::onSize(ViewRect* newSize)
{
    return newSize ? kResultOk : kInvalidArgument;
}

tresult QG_VST3_API Vst3PlugView::setFrame(IPlugFrame* newFrame)
{
    // The host owns the frame and keeps it while the view is attached; a run loop found on
    // another frame goes with it.
    if (newFrame != frame && runLoop && !attachedNow) {
        runLoop->release();
        runLoop = nullptr;
    }
    frame = newFrame;
    return kResultOk;
}

tresult QG_VST3_API Vst3PlugView::checkSizeConstraint(ViewRect* rect)
{
    ViewRect ours{};
    if (!rect || getSize(&ours) != kResultOk)
        return kInvalidArgument;
    const bool same = rect->right - rect->left == ours.right && rect->bottom - rect->top == ours.bottom;
    rect->right = rect->left + ours.right;
    rect->bottom = rect->top + ours.bottom;
    return same ? kResultTrue : kResultFalse;
}

tresult QG_VST3_API Vst3PlugView::setContentScaleFactor(float factor)
{
    if (!(factor > 0.0f))
        return kInvalidArgument;
    const int zoom = adapter::nearestZoom(factor);
    const auto hold = effect->editor().holdForHost();
    // The host's scale replaces the desktop's, as LV2's scale factor does.
    effect->editor().setScreenScale(zoom);
    if (attachedNow && effect->editor().getZoom() != zoom)
        effect->editor().setZoom(zoom);
    return kResultOk;
}

void QG_VST3_API Vst3PlugView::onFDIsSet(int)
{
    effect->serviceEditor();
}

void QG_VST3_API Vst3PlugView::onTimer()
{
    effect->serviceEditor();
}

bool Vst3PlugView::requestResize(int width, int height)
{
    if (!frame || !attachedNow)
        return false;
    ViewRect size{0, 0, width, height};
    return frame->resizeView(this, &size) == kResultTrue;
}
