// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The longest time between two turns of the event loop: a 1 ms timer that notes how long ago
// it last ran. For the window tests and the session benchmark.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace qm::test {

class LoopGapWatch : public QObject {
public:
    void Start() {
        connect(&timer_, &QTimer::timeout, this,
                [this] { largestMs_ = std::max(largestMs_, sinceLast_.restart()); });
        timer_.start(1);
        sinceLast_.start();
    }
    qint64 LargestMs() const { return largestMs_; }

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    qint64 largestMs_ = 0;
};

} // namespace qm::test
