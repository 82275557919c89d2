// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusLines.h"

#include <QCoreApplication>

namespace qm {
namespace {

constexpr int kFieldWidth = 5;
constexpr int kHeadWidth = 11; // the temperature mode's head, blanks included

// Right-aligned in five characters; a longer value pushes the rest of the line on.
QString Field(const QString& text) {
    return text.rightJustified(kFieldWidth, QLatin1Char(' '));
}

// The heads are words of the language; upper case says the device is under local control.
QString Word(const char* text) {
    return QCoreApplication::translate("qm::StatusLines", text);
}

QString TemperatureHead(bool local) {
    return (local ? Word(QT_TRANSLATE_NOOP("qm::StatusLines", "ТЕМП"))
                  : Word(QT_TRANSLATE_NOOP("qm::StatusLines", "Темп")))
        .leftJustified(kHeadWidth, QLatin1Char(' '));
}

QString RunWord(bool running) {
    return running ? Word(QT_TRANSLATE_NOOP("qm::StatusLines", "ВКЛ"))
                   : Word(QT_TRANSLATE_NOOP("qm::StatusLines", "ВЫКЛ"));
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
        t.line1 = TemperatureHead(local) + Field(FormatTenths(v.setPoint, locale));
        t.line2 = RunWord(v.modeState).leftJustified(kHeadWidth, QLatin1Char(' ')) +
                  Field(FormatTenths(v.tMain, locale));
        return t;
    }
    t.line1 = QLatin1String(local ? "P" : "p") + QString::number(v.progNum) + QLatin1Char('_') +
              QString::number(v.lineNum) + Field(QString::number(v.lineTime)) + QLatin1Char(' ') +
              Field(FormatTenths(v.lineSetPoint, locale));
    t.line2 = RunWord(v.modeState) + QLatin1String(" N=") + Field(QString::number(v.lineCount)) +
              Field(FormatTenths(v.tMain, locale));
    t.programNumber = v.progNum;
    return t;
}

} // namespace qm
