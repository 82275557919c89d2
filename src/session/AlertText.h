// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an alert says to the operator, in the active language.

#include "AlertRules.h"
#include "DeviceState.h"

#include <QMetaType>
#include <QString>

namespace qm {

struct AlertMessage {
    QString title;
    QString body;
    bool urgent = false; // the operator should act
};

// The causes of the alarm bits (0 and 1) set in the word, "; " between them; empty when none.
QString AlarmText(std::uint16_t alarmBits);

AlertMessage AlertMessageOf(const Alert& alert, const DeviceState& state);

} // namespace qm

Q_DECLARE_METATYPE(qm::Alert)
