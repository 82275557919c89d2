// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of the program's telemetry CSV files (the export's two layouts and the telemetry
// journal), and the pieces of their file names. Values in, bytes out.

#include "Protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace qm {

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

// Reading the files' fields back.
// `count` decimal digits at `at` of `field` (which holds them) as a number; -1 when one is not
// a digit.
int DigitsAt(QByteArrayView field, qsizetype at, qsizetype count);
// "yyyy-MM-dd" as a date; invalid for anything else.
QDate CsvDateOf(QByteArrayView field);
// "hh:mm:ss" as seconds of the day; -1 for anything else.
int CsvSecondOfDay(QByteArrayView field);
// A line of a file for a message: at most 80 characters, control characters and bytes that
// are no UTF-8 shown as '?'.
QString ShownLine(QByteArrayView line);

// A part of a file name made from outside text (the device's identity): path separators,
// control characters and the others that FAT and NTFS refuse (< > : " | ? *) become '_', so
// the name cannot leave its folder or fail on a USB stick.
QString SafeFileNamePart(QString text);
// "<identity> <stamp>" made safe, without a leading dot (a hidden file), the identity's end cut
// so that the stem with ".csv" fits one file name, never inside a character.
QString FileStem(const QString& identity, const QString& stamp);
// Makes `folder` and its parents; when it cannot, false and `error` names the folder.
bool MakeFolder(const QString& folder, QString* error);

} // namespace qm
