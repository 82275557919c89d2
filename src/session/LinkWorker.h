// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LinkWorker: the one thread on which a session's blocking link operations run - Open with its
// identity window, Close with its wait for the device's prompt, and the reopen attempts - so
// the thread that owns the session never waits on the device. Jobs run one at a time, in the
// order given.
//
// Threads: Run and the destructor are called on the owner's thread; `done` runs there too,
// after its job, unless the worker was destroyed first. The destructor waits for the job that
// runs and drops those that have not started.

#include <QObject>
#include <QThread>

#include <functional>

namespace qm {

class LinkWorker : public QObject {
    Q_OBJECT
public:
    explicit LinkWorker(QObject* parent = nullptr);
    ~LinkWorker() override;

    void Run(std::function<void()> job, std::function<void()> done = {});
    // A job is waiting or running.
    bool Busy() const { return pending_ > 0; }

private:
    QThread thread_;
    QObject* context_; // lives on thread_
    int pending_ = 0;
};

} // namespace qm
