// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's report from its files: telemetry files (journal or export, one run split over
// several is put back in the order of their first lines) and event logs, told apart by their
// first line. Each file is read once, as a stream, its SHA-256 taken from the same bytes.
// Called on any thread; the progress call-back runs on the caller's.

#include "RunReport.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// The login name, the host name, this program's version, now.
ReportMaker CurrentMaker();

struct ReportRequest {
    QStringList files; // telemetry files and event logs
    // Event logs taken only when they have rows of the run's period (the window's own).
    QStringList eventLogCandidates;
    QString identity; // empty: from the journal files' names, when they follow the journal's
    ReckonOptions options;
};

// Bytes read so far of all; false stops the reading.
using ReportProgress = std::function<bool(qint64 done, qint64 total)>;

struct ReportOutcome {
    std::optional<RunReport> report;
    QString error; // why there is none: a file that cannot be read or is neither, no data
    bool cancelled = false;
};

ReportOutcome MakeReport(const ReportRequest& request, const ReportMaker& maker,
                         const ReportProgress& progress = {});

// The identity in a journal file's name ("<identity> yyyy-MM-dd HH-mm-ss.csv"); empty for
// another name.
QString IdentityOfJournalName(const QString& path);
// "<identity> <start in ISO 8601's basic form>.pdf" (20261216T100000: no separator a file
// system refuses), made safe as the journal's names; "QM7350" stands for an unknown identity.
QString ReportFileName(const QString& identity, const QDateTime& start);

} // namespace qm
