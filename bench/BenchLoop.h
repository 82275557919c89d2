// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Qt benchmarks share: running the event loop until a condition holds, and the CPU
// time of the calling thread.

#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace qm::bench {

// Runs the event loop until `done` holds or `boundMs` have passed; false on the bound, which is
// only reached when something hangs.
template <class Done> bool RunUntil(Done done, int boundMs = 30000) {
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(boundMs);
    while (!done() && bound.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// CPU time of the calling thread, in milliseconds.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace qm::bench
