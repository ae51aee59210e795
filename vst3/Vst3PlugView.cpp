#include "Vst3PlugView.h"

#include "Editor.h"
#include "NearestZoom.h"
#include "Vst3Controller.h"

#ifndef _WIN32
#include "XEmbedInfo.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace vst3;

namespace {

#ifdef _WIN32
constexpr const char* kOurPlatform = kPlatformTypeHWND;
#else
constexpr const char* kOurPlatform = kPlatformTypeX11EmbedWindowID;
#endif
// The editor's own refresh rate: the needle, and repaints that input caused.
constexpr uint64 kTimerMilliseconds = 15;

// In 64 bits: a hostile rectangle's edges may lie INT_MIN and INT_MAX apart.
bool hasSize(const ViewRect& rect, int width, int height)
{
    return static_cast<int64_t>(rect.right) - rect.left == width && static_cast<int64_t>(rect.bottom) - rect.top == height;
}

} // namespace

Vst3PlugView::Vst3PlugView(Vst3Controller& controller, FUnknown* hostContext) : owner(&controller), host(hostContext)
{
    if (host)
        host->addRef();
}

Vst3PlugView::~Vst3PlugView()
{
    closeWindow();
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

adapter::HostedEffect* Vst3PlugView::shown() const
{
    if (effect)
        return effect.get();
    // The controller keeps the effect it shows.
    return owner ? owner->effectForViews().get() : nullptr;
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
    if (!owner || !type || std::strcmp(type, kOurPlatform) != 0)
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
    if (!owner || attachedNow)
        return kResultFalse;
    if (!parent || !type || std::strcmp(type, kOurPlatform) != 0)
        return kInvalidArgument;
#ifndef _WIN32
    if (!findRunLoop())
        return kResultFalse;
#endif
    effectlink::SharedEffect target = owner->effectForViews();
    if (!target)
        return kResultFalse;
    target->editor().setScreenScale(hostZoom);
    // Fails while another view has the editor open.
    if (!target->openEditor(parent))
        return kResultFalse;
    effect = std::move(target);
    attachedNow = true;
    pendingZoom = 0;
    effect->editor().setZoomChoiceHandler([this](int percent) { requestZoom(percent, true); });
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
    if (!owner || !attachedNow)
        return kResultFalse;
    detach();
    return kResultOk;
}

void Vst3PlugView::detach()
{
    // A run loop that holds each handler it was given may let the last references go as the view
    // leaves it.
    addRef();
    closeWindow();
    release();
}

void Vst3PlugView::controllerGone()
{
    addRef();
    owner = nullptr;
    closeWindow();
    frame = nullptr;
    if (runLoop) {
        runLoop->release();
        runLoop = nullptr;
    }
    if (host) {
        host->release();
        host = nullptr;
    }
    release();
}

void Vst3PlugView::closeWindow()
{
    if (!attachedNow)
        return;
    // Closed before the host hears of it: whatever the host calls meanwhile finds no window.
    attachedNow = false;
    pendingZoom = 0;
    const effectlink::SharedEffect closing = std::move(effect);
    IRunLoop* loop = runLoop;
    runLoop = nullptr;
    if (loop && watching)
        loop->unregisterEventHandler(this);
    if (loop && timing)
        loop->unregisterTimer(this);
    watching = timing = false;
    closing->editor().setZoomChoiceHandler(nullptr);
    closing->closeEditor();
    // The run loop is the host's, often its frame: held no longer than the window it serves.
    if (loop)
        loop->release();
}

tresult QG_VST3_API Vst3PlugView::getSize(ViewRect* size)
{
    adapter::HostedEffect* target = shown();
    if (!target)
        return kResultFalse;
    if (!size)
        return kInvalidArgument;
    // A window yet to open opens at the zoom the host's scale gives; an open one keeps its zoom
    // until the host makes room for another (onSize).
    if (!attachedNow)
        target->editor().setScreenScale(hostZoom);
    int width = 0, height = 0;
    if (!target->editorSize(width, height))
        return kResultFalse;
    *size = ViewRect{0, 0, width, height};
    return kResultOk;
}

tresult QG_VST3_API Vst3PlugView::onSize(ViewRect* newSize)
{
    if (!shown())
        return kResultFalse;
    if (!newSize)
        return kInvalidArgument;
    if (pendingZoom && attachedNow) {
        int width = 0, height = 0;
        effect->editor().sizeAtZoom(pendingZoom, width, height);
        if (hasSize(*newSize, width, height))
            applyPendingZoom();
    }
    return kResultOk;
}

tresult QG_VST3_API Vst3PlugView::onFocus(TBool)
{
    return owner ? kResultOk : kResultFalse;
}

tresult QG_VST3_API Vst3PlugView::setFrame(IPlugFrame* newFrame)
{
    if (!owner)
        return kResultFalse;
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
    if (!shown())
        return kResultFalse;
    ViewRect ours{};
    if (!rect || getSize(&ours) != kResultOk)
        return kInvalidArgument;
    // The size asked of the frame is as good as the one the window has: hosts check it before onSize.
    if (pendingZoom && attachedNow) {
        int width = 0, height = 0;
        effect->editor().sizeAtZoom(pendingZoom, width, height);
        if (hasSize(*rect, width, height))
            return kResultTrue;
    }
    // In 64 bits: a host's rectangle may span the whole int32 range. The answer keeps its
    // corner where the view's size fits after it.
    const bool same = hasSize(*rect, ours.right, ours.bottom);
    rect->left = std::min(rect->left, std::numeric_limits<int32>::max() - ours.right);
    rect->top = std::min(rect->top, std::numeric_limits<int32>::max() - ours.bottom);
    rect->right = rect->left + ours.right;
    rect->bottom = rect->top + ours.bottom;
    return same ? kResultTrue : kResultFalse;
}

tresult QG_VST3_API Vst3PlugView::setContentScaleFactor(float factor)
{
    if (!owner)
        return kResultFalse;
    if (!(factor > 0.0f) || !std::isfinite(factor))
        return kInvalidArgument;
    hostZoom = adapter::nearestZoom(factor);
    if (!attachedNow)
        return kResultOk;
    // The open window moves to the zoom the new scale gives, unless the user chose one, once the
    // host makes room for it. The host's scale is never stored as the user's choice.
    Editor& editor = effect->editor();
    editor.setScreenScale(hostZoom);
    const int zoom = editor.preferredZoom(nullptr);
    if (zoom != editor.getZoom())
        requestZoom(zoom, false);
    return kResultOk;
}

void QG_VST3_API Vst3PlugView::onFDIsSet(int)
{
    // Held for the call: the editor's menu may end in a resize that the host answers at length.
    if (const effectlink::SharedEffect serviced = effect)
        serviced->serviceEditor();
}

void QG_VST3_API Vst3PlugView::onTimer()
{
    if (const effectlink::SharedEffect serviced = effect)
        serviced->serviceEditor();
}

void Vst3PlugView::requestZoom(int percent, bool usersChoice)
{
    if (!attachedNow)
        return;
    Editor& editor = effect->editor();
    if (percent == editor.getZoom()) {
        pendingZoom = 0;
        if (usersChoice)
            editor.applyZoom(percent, true);
        return;
    }
    if (!frame)
        return;
    int width = 0, height = 0;
    editor.sizeAtZoom(percent, width, height);
    pendingZoom = percent;
    pendingIsUsersChoice = usersChoice;
    // getSize keeps the old size until the host calls onSize, as the interface's order has it.
    ViewRect size{0, 0, width, height};
    addRef();
    const tresult answer = frame->resizeView(this, &size);
    // A host that agreed without calling onSize has made room: the window takes it now. One that
    // refused, or resizes later, leaves it for an onSize of that size.
    if (answer == kResultTrue && pendingZoom == percent)
        applyPendingZoom();
    release();
}

void Vst3PlugView::applyPendingZoom()
{
    const int percent = pendingZoom;
    pendingZoom = 0;
    if (attachedNow && percent)
        effect->editor().applyZoom(percent, pendingIsUsersChoice);
}

bool Vst3PlugView::requestResize(int width, int height)
{
    if (!frame || !attachedNow)
        return false;
    ViewRect size{0, 0, width, height};
    return frame->resizeView(this, &size) == kResultTrue;
}
