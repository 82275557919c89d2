// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusLines.h"

namespace qm {
namespace {

constexpr int kFieldWidth = 5;

// Right-aligned in five characters; a longer value pushes the rest of the line on.
QString Field(const QString& text) {
    return text.rightJustified(kFieldWidth, QLatin1Char(' '));
}

} // namespace

QString FormatTenths(double value, const QLocale& locale) {
    QLocale grouped = locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(value, 'f', 1);
}

StatusLineTexts StatusLinesFor(const DeviceValues& v, const QLocale& locale) {
    const bool local = v.IsLocalControl();
    StatusLineTexts t;
    if (v.mode == 0) {
        t.line1 = QLatin1String(local ? "TEMP       " : "Temp       ") +
                  Field(FormatTenths(v.setPoint, locale));
        t.line2 = QLatin1String(v.modeState ? "RUN        " : "OFF        ") +
                  Field(FormatTenths(v.tMain, locale));
        return t;
    }
    t.line1 = QLatin1String(local ? "P" : "p") + QString::number(v.progNum) + QLatin1Char('_') +
              QString::number(v.lineNum) + Field(QString::number(v.lineTime)) + QLatin1Char(' ') +
              Field(FormatTenths(v.lineSetPoint, locale));
    t.line2 = QLatin1String(v.modeState ? "RUN N=" : "OFF N=") +
              Field(QString::number(v.lineCount)) + Field(FormatTenths(v.tMain, locale));
    t.programNumber = v.progNum;
    return t;
}

} // namespace qm
