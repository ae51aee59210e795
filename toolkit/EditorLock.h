// The one lock for everything that touches an open editor's window and views: the host's editor
// calls hold it, and so does a thread of the editor's own that serves the window when the host
// does not (platform/linux/SelfDrive.h). A thread that holds it may take it again.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace qgui {

class EditorLock {
public:
    void lock()
    {
        mutex.lock();
        enter();
    }
    bool try_lock()
    {
        if (!mutex.try_lock())
            return false;
        enter();
        return true;
    }
    void unlock()
    {
        if (--depth == 0)
            owner.store(std::thread::id());
        mutex.unlock();
    }
    bool heldByThisThread() const { return owner.load() == std::this_thread::get_id(); }

private:
    void enter()
    {
        if (depth++ == 0)
            owner.store(std::this_thread::get_id());
    }

    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner{};
    int depth = 0; // only the owner touches it
};

} // namespace qgui
