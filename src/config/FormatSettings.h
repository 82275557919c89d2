// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number and date formats of the selected language, and the table of Windows language ids
// that settings files and catalogue names use (1033 English, 1031 German, 1049 Russian, ...).
//
// AppFormatSettings is empty until FillFormatSettings runs once at start-up, before the link's
// threads exist; afterwards every thread only reads it.

#include <QChar>
#include <QLocale>
#include <QString>
#include <array>

namespace qm {

struct FormatSettings {
    QString CurrencyString;
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    int CurrencyDecimals = 0;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar ListSeparator;
    // Formats in QLocale's notation ("dd.MM.yyyy", "HH:mm:ss").
    QString ShortDateFormat;
    QString LongDateFormat;
    QString TimeAMString;
    QString TimePMString;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    // Index 0 is Sunday.
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;
    QChar ThousandSeparator;
    QChar DecimalSeparator;
    int TwoDigitYearCenturyWindow = 0;
    // 0 "($1)", 1 "-$1", 2 "$-1", ... 15 "(1 $)", the Windows numbering.
    int NegCurrFormat = 0;
};

// The record of the selected language, process-wide.
FormatSettings& AppFormatSettings();
// The formats of a language's locale; an unknown id takes the system locale's formats.
FormatSettings FormatSettingsFor(int languageId);
// Fills AppFormatSettings (and the separator copies) for the language.
void FillFormatSettings(int languageId);
// Copies of the record's separators; null until FillFormatSettings.
QChar AppDecimalSeparator();
QChar AppDateSeparator();
QChar AppTimeSeparator();

// The separator of a locale's long time format (':' when it has none).
QChar TimeSeparatorOf(const QLocale& locale);
// A time format without its time-zone field (QLocale's long formats end in "t": "HH:mm:ss t")
// and the blank that set it apart; quoted text is kept.
QString WithoutTimeZone(const QString& format);

// The language id of QLocale::system(); 0 when the table does not know it.
int SystemDefaultLanguageId();
// The locale of a language id; QLocale::system() (and *known = false) for an unknown id.
QLocale LocaleForLanguageId(int id, bool* known = nullptr);
// Three letters ("ENU", "DEU", "RUS", ...); empty for an unknown id.
QString LanguageAbbreviation(int id);

} // namespace qm
