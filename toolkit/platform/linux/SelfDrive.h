// Serves an open X11 editor whose host gives it no idle time. On X11 nothing reaches the window
// unless someone reads the connection, and some hosts never send effEditIdle on Linux (OBS
// Studio's VST 2.x filter). Once the host has made no editor call for kHostSilence, a thread of
// the editor's own waits on the connection and runs the editor's idle (input, repaints and its
// timer) under the editor's lock, until the host calls again.
#pragma once

#include "EditorLock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace qgui {

class SelfDrive {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kHostSilence{100};

    SelfDrive() = default;
    ~SelfDrive();
    SelfDrive(const SelfDrive&) = delete;
    SelfDrive& operator=(const SelfDrive&) = delete;

    // Serves until stop: round (one idle of the editor) runs with lock held whenever descriptor has
    // input and every interval, as long as the host stays silent. Call with lock held.
    void start(EditorLock& lock, int descriptor, std::chrono::milliseconds interval, std::function<void()> round);
    // Ends serving; waits for the thread unless called from inside its round (a host that closes
    // the editor in a callback), when the thread ends as the round returns. Call with lock held.
    void stop();
    // Every editor call of the host, at its start and its end: the thread keeps off until the host
    // has been silent for kHostSilence again. Any thread, no lock.
    void hostCalled() { lastHostCall.store(Clock::now().time_since_epoch().count()); }
    // True on a self-drive's thread: what the editor tells its host from there comes off the
    // host's GUI thread.
    static bool isServingThread();

private:
    // What one thread needs, kept by the thread itself: the editor may be gone when a round returns.
    struct Run;
    static void serve(const std::shared_ptr<Run>& run);
    void finishStoppedThread();

    std::shared_ptr<Run> current;
    std::thread thread;
    std::atomic<Clock::rep> lastHostCall{0};
};

} // namespace qgui
