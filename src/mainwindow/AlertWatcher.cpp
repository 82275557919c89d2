// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlertWatcher.h"

#include "AlertText.h"
#include "DesktopNotifier.h"
#include "TelemetryMonitor.h"
#include "ThermostatSession.h"

namespace qm {

// Passes the session's alerts and journal failures on to a notifier. Both signals are connected in
// the constructor, and each slot asks alertsOn_ when its signal comes, so a message that arrives
// while the switch is off is dropped, not queued. A DesktopNotifier is in place until SetNotifier
// replaces it.
AlertWatcher::AlertWatcher(ThermostatSession& session, std::function<bool()> alertsOn,
                           QObject* parent)
    : QObject(parent), session_(session), alertsOn_(std::move(alertsOn)),
      notifier_(std::make_unique<DesktopNotifier>()) {
    setObjectName(QStringLiteral("AlertWatcher"));
    connect(&session_, &ThermostatSession::alertRaised, this, &AlertWatcher::Show);
    connect(&session_, &ThermostatSession::journalFailed, this, &AlertWatcher::ShowJournalFailure);
}

// Telemetry goes on without its file: the operator should know before the run is over.
void AlertWatcher::ShowJournalFailure(const QString& error) {
    if (alertsOn_())
        notifier_->Notify(tr("Журнал телеметрии не записывается"),
                          TelemetryMonitor::JournalFailureText(error), true);
}

// Defined here because the header only forward-declares Notifier, and unique_ptr needs the
// complete type to delete it.
AlertWatcher::~AlertWatcher() = default;

// The new notifier must not be null: both slots call it without a check.
void AlertWatcher::SetNotifier(std::unique_ptr<Notifier> notifier) {
    notifier_ = std::move(notifier);
}

void AlertWatcher::Show(const Alert& alert) {
    if (!alertsOn_())
        return;
    const AlertMessage message = AlertMessageOf(alert, session_.State());
    notifier_->Notify(message.title, message.body, message.urgent);
}

} // namespace qm
