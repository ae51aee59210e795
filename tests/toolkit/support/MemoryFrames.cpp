// Toolkit tests run without a display: every frame they open, whatever parent they pass, is
// the window-free one.
#include "platform/PlatformHooks.h"
#include "platform/memory/MemoryPlatformFrame.h"

namespace {

[[maybe_unused]] const bool memoryFrames = (qgui::platform::setPlatformFrameHook(&qgui::platform::createMemoryPlatformFrame), true);

} // namespace
