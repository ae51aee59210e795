// Which X work the loaded plug-in does on threads other than the host's: this program stands in
// for two Xlib functions (it exports them, so the plug-in's calls reach it first) and counts their
// calls made off the host's thread. XPending begins every pass over the editor's events, XPutImage
// every picture put on its window.
#pragma once

#include <thread>

namespace x11test {

struct XCallCounts {
    long pending = 0;
    long putImage = 0;
};

// The thread whose calls are not counted (the test's own, the host's GUI thread).
void setHostThread(std::thread::id thread);
XCallCounts offHostThreadCalls();

} // namespace x11test
