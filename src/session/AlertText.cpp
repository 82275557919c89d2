// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlertText.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QStringList>

namespace qm {

namespace {

// Turns an alert into the title, body and urgency the operator sees. AlertMessageOf picks the
// message by the alert's kind, and an alarm takes its body from AlarmText. Texts written here are
// translated by Tr under one fixed context, while the alarm causes come from LoadStr2.
QString Tr(const char* text) {
    return QCoreApplication::translate("qm::AlertText", text);
}

} // namespace

QString AlarmText(std::uint16_t alarmBits) {
    QStringList texts;
    // The bits are tested independently, so 0x0003 gives both causes, bit 0 first.
    if (alarmBits & 0x0001)
        texts << LoadStr2(16);
    if (alarmBits & 0x0002)
        texts << LoadStr2(14);
    return texts.join(QStringLiteral("; "));
}

AlertMessage AlertMessageOf(const Alert& alert, const DeviceState& state) {
    switch (alert.kind) {
    case AlertKind::Alarm:
        return {Tr("Авария термостата"), AlarmText(alert.alarmBits), true};
    case AlertKind::LinkLost:
        return {Tr("Нет связи с термостатом"),
                Tr("Связь с устройством потеряна и не восстановилась за %1 с.")
                    .arg(kLinkLostAlertMs / 1000),
                true};
    case AlertKind::SetPointReached:
        // The two-argument arg fills both places in one pass, so a '%' in the first text is not
        // taken for a placeholder.
        return {Tr("Уставка достигнута"),
                Tr("Температура %1 °C, уставка %2 °C.")
                    .arg(QString::fromStdString(state.values.tMainText),
                         QString::fromStdString(state.values.setPointText)),
                false};
    case AlertKind::ProgramEnded:
        break;
    }
    return {Tr("Программа завершена"), Tr("Выполнение программы закончилось."), false};
}

} // namespace qm
