#pragma once
// The two telemetry tables kept for the CSV export, and the text of their files.
//
// CsvData holds TIME, DEVICE_TIME and TEMPERATURE; CsvDataAdvanced holds every value of the
// extended report. Both grow by one row per telemetry report, so one list of reports serves
// both: each report keeps the local time it arrived at.

#include "Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

namespace qm {

struct FormatSettings;

struct CsvReport {
    QTime time; // local time the row was added
    TelemetryRecord record;
};

enum class CsvLayout { Simple, Advanced }; // CsvData, CsvDataAdvanced

// A real as the files write it: at most 15 significant digits, no trailing zeros, '.' as the
// decimal separator whatever the language, exponent notation below 0.00001 or beyond 15
// integer digits (24, 24.5, -12, 0.125, 1E-6).
QByteArray CsvReal(double value);
// The header line and one row line, each ended by CR LF.
QByteArray CsvHeaderLine(CsvLayout layout);
QByteArray CsvRowLine(CsvLayout layout, const CsvReport& report);
void AppendCsvRow(QByteArray& text, CsvLayout layout, const CsvReport& report);

// "<identity> <date> <time>" for a file name: the date and time use the language's short formats
// with their separators turned into '-'; path separators, control characters and the others
// that FAT and NTFS refuse (< > : " | ? *) become '_', as does a leading dot, so the name cannot
// leave its folder, hide or fail on a USB stick; an identity too long for one file name (with
// ".csv") is cut at its end.
QString ProposedFileStem(const QString& identity, const QDateTime& now,
                         const FormatSettings& formats);
// "<identity> <stamp>", made safe and fitted as ProposedFileStem's.
QString FileStem(const QString& identity, const QString& stamp);
// Makes `folder` and its parents; when it cannot, false and `error` names the folder.
bool MakeFolder(const QString& folder, QString* error);
// The file name offered by the export: ProposedFileStem + ".csv" in the data folder.
QString ProposedCsvFileName(const QString& appDataPath, const QString& identity,
                            const QDateTime& now, const FormatSettings& formats);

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
