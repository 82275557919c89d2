// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGINT and SIGTERM end the program as the operator would: by closing the main window, so
// that its close handling writes the settings and ends the session. The signal handler only
// writes a byte into a pipe; the event loop reads it and runs the callback.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace qm {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // One instance at a time. `onSignal` runs on the thread of the event loop.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override; // restores the default handlers

private:
    void Drain();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace qm
