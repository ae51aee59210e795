#include "SelfDrive.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace qgui {
namespace {
thread_local bool serving = false;
}

struct SelfDrive::Run {
    EditorLock& lock;
    int descriptor;
    std::chrono::milliseconds interval;
    std::function<void()> round;
    const std::atomic<Clock::rep>& lastHostCall;
    std::atomic<bool> stopping{false};
    int wake = -1; // an eventfd that stop writes to

    Run(EditorLock& lock, int descriptor, std::chrono::milliseconds interval, std::function<void()> round,
        const std::atomic<Clock::rep>& lastHostCall)
        : lock(lock), descriptor(descriptor), interval(interval), round(std::move(round)), lastHostCall(lastHostCall),
          wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~Run()
    {
        if (wake >= 0)
            close(wake);
    }

    Clock::duration silence() const
    {
        return Clock::now() - Clock::time_point(Clock::duration(lastHostCall.load()));
    }

    // Blocks until stop, input on watched (unless -1) or the time is up.
    void wait(int watched, Clock::duration time)
    {
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(time).count();
        pollfd descriptors[2] = {{wake, POLLIN, 0}, {watched, POLLIN, 0}};
        poll(descriptors, watched >= 0 ? 2 : 1, static_cast<int>(std::max<long long>(milliseconds, 1)));
        // A connection that broke stays readable for ever: from now on only the interval wakes us.
        if (watched >= 0 && (descriptors[1].revents & (POLLERR | POLLHUP | POLLNVAL)))
            descriptor = -1;
    }
};

SelfDrive::~SelfDrive()
{
    stop();
    finishStoppedThread();
}

void SelfDrive::finishStoppedThread()
{
    if (!thread.joinable())
        return;
    // A thread stopped inside its own round ends as the round returns, touching nothing of ours
    // but the lock it still holds here.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

void SelfDrive::start(EditorLock& lock, int descriptor, std::chrono::milliseconds interval,
                      std::function<void()> round)
{
    stop();
    finishStoppedThread();
    hostCalled();
    auto run = std::make_shared<Run>(lock, descriptor, interval, std::move(round), lastHostCall);
    if (run->wake < 0)
        return;
    try {
        thread = std::thread(&SelfDrive::serve, run);
    } catch (const std::system_error&) {
        return; // no thread: the editor lives on the host's calls alone
    }
    current = std::move(run);
}

void SelfDrive::stop()
{
    if (!current)
        return;
    current->stopping.store(true);
    const std::uint64_t one = 1;
    const ssize_t written = write(current->wake, &one, sizeof one); // else the interval wakes it
    (void)written;
    current.reset();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

bool SelfDrive::isServingThread()
{
    return serving;
}

void SelfDrive::serve(const std::shared_ptr<Run>& run)
{
    serving = true;
    while (!run->stopping.load()) {
        const Clock::duration silence = run->silence();
        if (silence < kHostSilence) {
            run->wait(-1, kHostSilence - silence);
            continue;
        }
        {
            std::unique_lock<EditorLock> held(run->lock, std::try_to_lock);
            if (!held.owns_lock()) {
                // The host is in a call: it hands the window back when it has been silent again.
                run->wait(-1, run->interval);
                continue;
            }
            if (run->stopping.load() || run->silence() < kHostSilence)
                continue;
            try {
                run->round();
            } catch (...) {
                return; // the host's calls still serve the editor
            }
        }
        // The round may have closed the editor (a host that closes it in a callback): nothing of
        // the editor is touched from here on.
        if (run->stopping.load())
            return;
        run->wait(run->descriptor, run->interval);
    }
}

} // namespace qgui
