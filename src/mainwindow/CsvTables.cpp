// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvTables.h"

#include "FormatSettings.h"

#include <QDir>

namespace qm {

QString ProposedFileStem(const QString& identity, const QDateTime& now,
                         const FormatSettings& formats) {
    QString stamp = now.date().toString(formats.ShortDateFormat) + u' ' +
                    now.time().toString(formats.ShortTimeFormat);
    if (!formats.DateSeparator.isNull())
        stamp.replace(formats.DateSeparator, u'-');
    if (!formats.TimeSeparator.isNull())
        stamp.replace(formats.TimeSeparator, u'-');
    return FileStem(identity, stamp);
}

QString ProposedCsvFileName(const QString& appDataPath, const QString& identity,
                            const QDateTime& now, const FormatSettings& formats) {
    return QDir(appDataPath)
        .filePath(ProposedFileStem(identity, now, formats) + QStringLiteral(".csv"));
}

QByteArray CsvTables::FileText(CsvLayout layout) const {
    QByteArray text = CsvHeaderLine(layout);
    text.reserve(static_cast<qsizetype>(reports_.size()) * 64 + text.size());
    for (const CsvReport& report : reports_)
        AppendCsvRow(text, layout, report);
    return text;
}

} // namespace qm
