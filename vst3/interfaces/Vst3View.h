// Our declarations of the VST3 editor interfaces: the view, the host's frame around it, content
// scaling, and on Linux the host's run loop that drives it.
#pragma once

#include "Vst3Base.h"

#ifdef _WIN32
#pragma pack(push, 8)
#endif

namespace vst3 {

// These strings go in the type argument of isPlatformTypeSupported and attached and say what kind
// of native window the parent pointer is.
constexpr const char* kPlatformTypeHWND = "HWND";
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Width is right minus left and height is bottom minus top, so 0, 0, 800, 600 describes an 800 by
// 600 view.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult QG_VST3_API isPlatformTypeSupported(FIDString type) = 0;
    // parent is a native window handle of the kind named by type.
    virtual tresult QG_VST3_API attached(void* parent, FIDString type) = 0;
    virtual tresult QG_VST3_API removed() = 0;
    virtual tresult QG_VST3_API onWheel(float distance) = 0;
    virtual tresult QG_VST3_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult QG_VST3_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult QG_VST3_API getSize(ViewRect* size) = 0;
    virtual tresult QG_VST3_API onSize(ViewRect* newSize) = 0;
    virtual tresult QG_VST3_API onFocus(TBool state) = 0;
    virtual tresult QG_VST3_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult QG_VST3_API canResize() = 0;
    // May adjust rect in place to the nearest size the view accepts.
    virtual tresult QG_VST3_API checkSizeConstraint(ViewRect* rect) = 0;
};
constexpr Uid kIPlugViewIid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

// The host implements this; a view that wants a new size calls resizeView, and the host then
// resizes it.
class IPlugFrame : public FUnknown {
public:
    virtual tresult QG_VST3_API resizeView(IPlugView* view, ViewRect* newSize) = 0;
};
constexpr Uid kIPlugFrameIid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

class IPlugViewContentScaleSupport : public FUnknown {
public:
    // 1.0 leaves the view unscaled, while 2.0 doubles every dimension.
    virtual tresult QG_VST3_API setContentScaleFactor(float factor) = 0;
};
constexpr Uid kIPlugViewContentScaleSupportIid = makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

// Linux: X11 has no event loop of its own in a plug-in; the host's run loop calls these.
class IEventHandler : public FUnknown {
public:
    // The host's run loop calls this when the file descriptor fd, registered through
    // registerEventHandler, is ready.
    virtual void QG_VST3_API onFDIsSet(int fd) = 0;
};
constexpr Uid kIEventHandlerIid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

class ITimerHandler : public FUnknown {
public:
    virtual void QG_VST3_API onTimer() = 0;
};
constexpr Uid kITimerHandlerIid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

// The run loop keeps each handler pointer it is given until that handler is unregistered, so
// unregister a handler before destroying it; registerTimer calls onTimer again after each interval
// of the given number of milliseconds.
class IRunLoop : public FUnknown {
public:
    virtual tresult QG_VST3_API registerEventHandler(IEventHandler* handler, int fd) = 0;
    virtual tresult QG_VST3_API unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult QG_VST3_API registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult QG_VST3_API unregisterTimer(ITimerHandler* handler) = 0;
};
constexpr Uid kIRunLoopIid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

} // namespace vst3

#ifdef _WIN32
#pragma pack(pop)
#endif
