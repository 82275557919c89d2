// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Qt benchmarks share: running the event loop until a condition holds or for a while,
// the CPU time of the calling thread, and percentiles.

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <vector>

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

// Sleeps in the event loop for `ms`: what runs meanwhile is all the CPU there is.
inline void ProcessFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The value below which the fraction `p` of `values` lies; 0 for none.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// CPU time of the calling thread, in milliseconds.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace qm::bench
