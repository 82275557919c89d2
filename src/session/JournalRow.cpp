// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalRow.h"

namespace qm {

// Fills journal rows by plain copying. A status report takes its numbers and received texts from
// the device values and its wording from the decoded status, and keeps the default kind; a link
// event sets kind, date and text and leaves the other columns at their defaults.
JournalRow JournalRowOf(const DeviceValues& v, const DecodedStatus& decoded,
                        const QDateTime& date) {
    JournalRow row;
    row.Date = date;
    row.DeviceStatus = decoded.deviceStatus;
    row.SetPoint = v.setPoint;
    row.Text = decoded.text;
    row.Mode = v.mode;
    row.ModeState = v.modeState;
    row.T_main = v.tMain;
    row.T_heatsink = v.tHeatsink;
    row.T_ambient = v.tAmbient;
    row.setPointText = QString::fromStdString(v.setPointText);
    row.tMainText = QString::fromStdString(v.tMainText);
    row.tHeatsinkText = QString::fromStdString(v.tHeatsinkText);
    row.tAmbientText = QString::fromStdString(v.tAmbientText);
    return row;
}

JournalRow LinkJournalRow(const QDateTime& date, const QString& text) {
    JournalRow row;
    row.kind = JournalRowKind::LinkEvent;
    row.Date = date;
    row.Text = text;
    return row;
}

} // namespace qm
