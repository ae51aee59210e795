// Counts what a piece of work allocates (operator new) and locks (pthread_mutex_lock) on the
// calling thread. The test program replaces both functions; a loaded plug-in's calls reach the
// replacements through the ELF symbol lookup. Linux only.
#pragma once

#include <functional>

namespace testsupport {

struct RealTimeCount {
    long allocations = 0;
    long locks = 0;
};

RealTimeCount countOnThisThread(const std::function<void()>& work);

} // namespace testsupport
