// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two telemetry tables kept for the CSV export, and the text of their files.
//
// CsvData holds TIME, DEVICE_TIME and TEMPERATURE; CsvDataAdvanced holds every value of the
// extended report. Both grow by one row per telemetry report, so one list of reports serves
// both: each report keeps the local time it arrived at. The lines are CsvLines'.

#include "CsvLines.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

namespace qm {

// "<identity> <yyyy-MM-dd> <HH-mm-ss>" for a file name (FileStem), whatever the language.
QString ProposedFileStem(const QString& identity, const QDateTime& now);
// The file name offered by the export: ProposedFileStem + ".csv" in the data folder.
QString ProposedCsvFileName(const QString& appDataPath, const QString& identity,
                            const QDateTime& now);

class CsvTables {
public:
    void Clear() { reports_.clear(); }
    void Append(const QTime& time, const TelemetryRecord& record) {
        reports_.push_back({time, record});
    }
    bool Empty() const { return reports_.empty(); }
    std::size_t RowCount() const { return reports_.size(); }
    // The whole file: header and every row.
    QByteArray FileText(CsvLayout layout) const;

private:
    std::vector<CsvReport> reports_;
};

} // namespace qm
