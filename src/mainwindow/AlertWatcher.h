#pragma once
// The window's alerts: after every status report the session shows, and on every polling tick
// for the link's state, the alert rules decide what is news; with the options menu's "Alerts"
// on, each alert goes to the notifier.
//
// UI thread only. The clock is steady and replaceable, so tests need not wait ten seconds.

#include "AlertRules.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace qm {

class Notifier;
class SessionController;
class TDM;
class TfrmThermostat;

class AlertWatcher : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::int64_t()>; // milliseconds, steady

    AlertWatcher(TfrmThermostat& window, TDM& dm, SessionController& session);
    ~AlertWatcher() override;

    void SetNotifier(std::unique_ptr<Notifier> notifier);
    void SetClock(Clock clock) { clock_ = std::move(clock); }

private:
    void Observe(bool withReport);
    void Show(const Alert& alert);

    TfrmThermostat& window_;
    QPointer<TDM> dm_;
    std::unique_ptr<Notifier> notifier_;
    Clock clock_;
    AlertMemory memory_;
};

} // namespace qm
