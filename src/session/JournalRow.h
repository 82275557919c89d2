// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One row of the event journal: a status report as the operator reads it, with the texts
// received with its values, so a value the device sent as a non-number shows its own text; or
// an event of the link (lost, restored), which has only its time and its text.

#include "DeviceValues.h"
#include "StatusText.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <cstdint>

namespace qm {

enum class JournalRowKind {
    StatusReport,
    LinkEvent, // Date and Text only: the other columns are shown and logged empty
};

// One row of the journal. Its columns keep the journal table's own names (Date ... DeviceStatus),
// which the grid and the event log know them by.
struct JournalRow {
    JournalRowKind kind = JournalRowKind::StatusReport;
    QDateTime Date;
    std::int32_t Mode = 0;
    bool ModeState = false;
    double SetPoint = 0.0, T_main = 0.0, T_heatsink = 0.0, T_ambient = 0.0;
    QString setPointText, tMainText, tHeatsinkText, tAmbientText; // as received
    QString Text;
    QString DeviceStatus;
};

// The row of a status report taken at `date`.
JournalRow JournalRowOf(const DeviceValues& values, const DecodedStatus& decoded,
                        const QDateTime& date);
// The row of a link event at `date`, `text` in the meaning column.
JournalRow LinkJournalRow(const QDateTime& date, const QString& text);

} // namespace qm

Q_DECLARE_METATYPE(qm::JournalRow)
