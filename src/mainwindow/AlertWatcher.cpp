#include "AlertWatcher.h"

#include "DesktopNotifier.h"
#include "Messages.h"
#include "SessionController.h"
#include "TDM.h"
#include "TfrmThermostat.h"

#include <QElapsedTimer>
#include <QStringList>

namespace qm {

namespace {

QString AlarmText(std::uint16_t alarmBits) {
    QStringList texts;
    if (alarmBits & 0x0001)
        texts << LoadStr2(16);
    if (alarmBits & 0x0002)
        texts << LoadStr2(14);
    return texts.join(QStringLiteral("; "));
}

} // namespace

AlertWatcher::AlertWatcher(TfrmThermostat& window, TDM& dm, SessionController& session)
    : window_(window), dm_(&dm), notifier_(std::make_unique<DesktopNotifier>()) {
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    clock_ = [steady] { return steady->elapsed(); };
    connect(&session, &SessionController::sessionStarting, this, [this] { memory_ = {}; });
    connect(&session, &SessionController::statusReportShown, this, [this] { Observe(true); });
    connect(&session, &SessionController::linkReported, this, [this] { Observe(false); });
}

AlertWatcher::~AlertWatcher() = default;

void AlertWatcher::SetNotifier(std::unique_ptr<Notifier> notifier) {
    notifier_ = std::move(notifier);
}

// The rules follow the device also while alerts are off, so switching them on later brings
// no stale news.
void AlertWatcher::Observe(bool withReport) {
    if (!dm_ || !dm_->Link || !window_.sessionRunning)
        return;
    AlertObservation seen;
    if (withReport) {
        const DeviceValues values = dm_->Link->GetValues();
        seen.report = AlertDeviceState{values.statusWord, values.mode, values.modeState};
    }
    seen.linkLost = window_.linkLost;
    seen.nowMs = clock_();
    AlertStep step = NextAlerts(memory_, seen);
    memory_ = step.memory;
    if (!dm_->AlertsOn())
        return;
    for (const Alert& alert : step.alerts)
        Show(alert);
}

void AlertWatcher::Show(const Alert& alert) {
    switch (alert.kind) {
    case AlertKind::Alarm:
        notifier_->Notify(tr("Авария термостата"), AlarmText(alert.alarmBits), true);
        break;
    case AlertKind::LinkLost:
        notifier_->Notify(tr("Нет связи с термостатом"),
                          tr("Связь с устройством потеряна и не восстановилась за %1 с.")
                              .arg(kLinkLostAlertMs / 1000),
                          true);
        break;
    case AlertKind::SetPointReached:
        notifier_->Notify(tr("Уставка достигнута"),
                          tr("Температура %1 °C, уставка %2 °C.")
                              .arg(QString::fromStdString(dm_->Link->GetTMainText()),
                                   QString::fromStdString(dm_->Link->GetSetPointText())),
                          false);
        break;
    case AlertKind::ProgramEnded:
        notifier_->Notify(tr("Программа завершена"), tr("Выполнение программы закончилось."),
                          false);
        break;
    }
}

} // namespace qm
