// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's alerts: each alert the session raises, and a telemetry journal that cannot be
// written, go to the notifier while the options menu's "Alerts" switch is on. The session's alert
// rules decide what is news, so switching the alerts on later brings no stale news.
//
// UI thread only.

#include <QObject>

#include <functional>
#include <memory>

namespace qm {

class Notifier;
class ThermostatSession;
struct Alert;

class AlertWatcher : public QObject {
    Q_OBJECT
public:
    // alertsOn is asked at every alert.
    AlertWatcher(ThermostatSession& session, std::function<bool()> alertsOn,
                 QObject* parent = nullptr);
    ~AlertWatcher() override;

    void SetNotifier(std::unique_ptr<Notifier> notifier);

private:
    void Show(const Alert& alert);
    void ShowJournalFailure(const QString& error);

    ThermostatSession& session_;
    std::function<bool()> alertsOn_;
    std::unique_ptr<Notifier> notifier_;
};

} // namespace qm
