// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's report: its figures, the files they came from with their SHA-256, and who made it,
// where and with what. Values only; ReportSources makes one from files.

#include "JournalParser.h"
#include "RunFigures.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace qm {

// Who made a report, on which computer, with which version of the program, and when.
struct ReportMaker {
    QString user; // login name
    QString host;
    QString version;
    QDateTime created;
};

struct ReportFile {
    enum class Role { Telemetry, EventLog };
    QString path;
    Role role = Role::Telemetry;
    QByteArray sha256; // hexadecimal, of every byte read
    FileReading reading;
    bool used = true; // an event log: it has rows of the run's period
};

struct RunReport {
    QString identity; // the device's; empty when unknown
    ReportMaker maker;
    std::vector<ReportFile> files;
    QDate firstDay; // of the first line; invalid when the files keep the time of day only
    ReckonOptions options;
    RunFigures figures;
    qint64 skipped = 0; // telemetry lines left out, over every file
};

// The local date and time of a run clock time, or the time of day alone without a first day.
QDateTime LocalTimeOf(const RunReport& report, double clock);

} // namespace qm
