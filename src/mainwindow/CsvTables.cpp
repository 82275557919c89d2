// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvTables.h"

#include <QDir>

namespace qm {

// As the telemetry journal names its files, so exports and journals sort together by time.
QString ProposedFileStem(const QString& identity, const QDateTime& now) {
    return FileStem(identity, now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
}

QString ProposedCsvFileName(const QString& appDataPath, const QString& identity,
                            const QDateTime& now) {
    return QDir(appDataPath).filePath(ProposedFileStem(identity, now) + QStringLiteral(".csv"));
}

QByteArray CsvTables::FileText(CsvLayout layout) const {
    QByteArray text = CsvHeaderLine(layout);
    text.reserve(static_cast<qsizetype>(reports_.size()) * 64 + text.size());
    for (const CsvReport& report : reports_)
        AppendCsvRow(text, layout, report);
    return text;
}

} // namespace qm
