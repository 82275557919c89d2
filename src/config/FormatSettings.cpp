// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatSettings.h"

#include <QStringList>
#include <algorithm>

namespace qm {
namespace {

// Turns a Windows language id into a Qt locale and reads that locale's formats into a
// FormatSettings record. The id is looked up in one fixed table, which also serves the way back
// from the system locale to an id. Currency layouts have no direct counterpart in QLocale, so they
// are found by formatting a sample amount and looking its spelling up in a list.
// FillFormatSettings stores the record process-wide, and the App... separator functions read from
// it, so it has to run before them.
struct LanguageEntry {
    int id;
    QLocale::Language language;
    QLocale::Territory territory;
    const char* abbreviation;
};

// Windows language ids and their abbreviated names. Within a language the first entry is the
// one a bare language (no territory) maps to.
constexpr LanguageEntry languageTable[] = {
    {1033, QLocale::English, QLocale::UnitedStates, "ENU"},
    {2057, QLocale::English, QLocale::UnitedKingdom, "ENG"},
    {3081, QLocale::English, QLocale::Australia, "ENA"},
    {4105, QLocale::English, QLocale::Canada, "ENC"},
    {1031, QLocale::German, QLocale::Germany, "DEU"},
    {2055, QLocale::German, QLocale::Switzerland, "DES"},
    {3079, QLocale::German, QLocale::Austria, "DEA"},
    {1049, QLocale::Russian, QLocale::Russia, "RUS"},
    {1036, QLocale::French, QLocale::France, "FRA"},
    {2060, QLocale::French, QLocale::Belgium, "FRB"},
    {3084, QLocale::French, QLocale::Canada, "FRC"},
    {4108, QLocale::French, QLocale::Switzerland, "FRS"},
    {1040, QLocale::Italian, QLocale::Italy, "ITA"},
    {3082, QLocale::Spanish, QLocale::Spain, "ESN"},
    {1046, QLocale::Portuguese, QLocale::Brazil, "PTB"},
    {2070, QLocale::Portuguese, QLocale::Portugal, "PTG"},
    {1043, QLocale::Dutch, QLocale::Netherlands, "NLD"},
    {2067, QLocale::Dutch, QLocale::Belgium, "NLB"},
    {1045, QLocale::Polish, QLocale::Poland, "PLK"},
    {1029, QLocale::Czech, QLocale::CzechRepublic, "CSY"},
    {1051, QLocale::Slovak, QLocale::Slovakia, "SKY"},
    {1060, QLocale::Slovenian, QLocale::Slovenia, "SLV"},
    {1050, QLocale::Croatian, QLocale::Croatia, "HRV"},
    {1038, QLocale::Hungarian, QLocale::Hungary, "HUN"},
    {1048, QLocale::Romanian, QLocale::Romania, "ROM"},
    {1026, QLocale::Bulgarian, QLocale::Bulgaria, "BGR"},
    {1058, QLocale::Ukrainian, QLocale::Ukraine, "UKR"},
    {1059, QLocale::Belarusian, QLocale::Belarus, "BEL"},
    {1087, QLocale::Kazakh, QLocale::Kazakhstan, "KKZ"},
    {1053, QLocale::Swedish, QLocale::Sweden, "SVE"},
    {1044, QLocale::NorwegianBokmal, QLocale::Norway, "NOR"},
    {1030, QLocale::Danish, QLocale::Denmark, "DAN"},
    {1035, QLocale::Finnish, QLocale::Finland, "FIN"},
    {1061, QLocale::Estonian, QLocale::Estonia, "ETI"},
    {1062, QLocale::Latvian, QLocale::Latvia, "LVI"},
    {1063, QLocale::Lithuanian, QLocale::Lithuania, "LTH"},
    {1032, QLocale::Greek, QLocale::Greece, "ELL"},
    {1055, QLocale::Turkish, QLocale::Turkey, "TRK"},
    {1037, QLocale::Hebrew, QLocale::Israel, "HEB"},
    {1025, QLocale::Arabic, QLocale::SaudiArabia, "ARA"},
    {1081, QLocale::Hindi, QLocale::India, "HIN"},
    {1054, QLocale::Thai, QLocale::Thailand, "THA"},
    {1066, QLocale::Vietnamese, QLocale::Vietnam, "VIT"},
    {2052, QLocale::Chinese, QLocale::China, "CHS"},
    {1028, QLocale::Chinese, QLocale::Taiwan, "CHT"},
    {1041, QLocale::Japanese, QLocale::Japan, "JPN"},
    {1042, QLocale::Korean, QLocale::SouthKorea, "KOR"},
};

const LanguageEntry* FindLanguage(int id) {
    for (const LanguageEntry& entry : languageTable)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Currency layouts in the Windows numbering, written with "$" and the number 1.1.
const QStringList currencyLayouts = {"$1.1", "1.1$", "$ 1.1", "1.1 $"};
// The position in this list is the number stored in NegCurrFormat, so the order must not change.
const QStringList negativeCurrencyLayouts = {
    "($1.1)", "-$1.1",  "$-1.1",  "$1.1-",  "(1.1$)", "-1.1$",  "1.1-$",   "1.1$-",
    "-1.1 $", "-$ 1.1", "1.1 $-", "$ 1.1-", "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"};

// The locale's currency text of a value with "$" as symbol, in the spelling of the layouts:
// '.' decimal point, '-' minus, plain blanks, no direction marks.
QString NormalisedCurrency(const QLocale& locale, double value) {
    // One decimal, to match the 1.1 of the layouts. A locale that writes "1,1 $" with a no-break
    // space ends as "1.1 $", which is index 3 of currencyLayouts.
    QString text = locale.toCurrencyString(value, QStringLiteral("$"), 1);
    text.replace(locale.decimalPoint(), QStringLiteral("."));
    // Some locales use a minus other than the ASCII one, which would match no layout.
    text.replace(locale.negativeSign(), QStringLiteral("-"));
    QString out;
    for (QChar c : text) {
        // Direction marks are invisible format characters, but they would still make the
        // comparison fail.
        if (c.category() == QChar::Other_Format)
            continue;
        out += c.isSpace() ? QChar(u' ') : c;
    }
    return out;
}

// Formats 1.0 with the locale's default precision and counts the digits behind the decimal point:
// "$1.00" gives 2, a text without a point gives 0. Counting digits alone keeps a symbol that
// follows the number out of the result.
int CurrencyDecimals(const QLocale& locale) {
    const QString text = locale.toCurrencyString(1.0, QStringLiteral("$"));
    const qsizetype point = text.indexOf(locale.decimalPoint());
    if (point < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = point + locale.decimalPoint().size(); i < text.size(); ++i)
        if (text[i].isDigit())
            ++digits;
    return digits;
}

// The first character of a format that is not part of a field, a quote or a blank.
QChar SeparatorOf(const QString& format, QChar fallback) {
    // "dd.MM.yyyy" gives '.', "HH:mm:ss" gives ':'. Only the quote marks are skipped, not the
    // quoted text, so punctuation inside quotes can be returned too.
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    return fallback;
}

// QLocale gives its separators as strings, while the record has room for one character; an empty
// string becomes the null QChar.
QChar FirstChar(const QString& text) {
    return text.isEmpty() ? QChar() : text.front();
}

// Two-digit years are read within this many years of the current one.
constexpr int defaultTwoDigitYearWindow = 50;

// QLocale numbers months from 1, the arrays from 0, so January is at index 0. The standalone forms
// are taken, as some languages inflect a month's name inside a date.
void FillNames(FormatSettings& f, const QLocale& locale) {
    for (int m = 1; m <= 12; ++m) {
        f.ShortMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::ShortFormat);
        f.LongMonthNames[m - 1] = locale.standaloneMonthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday, the record from Sunday
        f.ShortDayNames[d] = locale.standaloneDayName(qtDay, QLocale::ShortFormat);
        f.LongDayNames[d] = locale.standaloneDayName(qtDay, QLocale::LongFormat);
    }
}

} // namespace

// Created on the first call. The reference is writable and no lock guards it, so the record must
// be filled before other threads read it.
FormatSettings& AppFormatSettings() {
    static FormatSettings settings;
    return settings;
}

FormatSettings FormatSettingsFor(int languageId) {
    const QLocale locale = LocaleForLanguageId(languageId);
    FormatSettings f;
    f.CurrencyString = locale.currencySymbol();
    // indexOf gives -1 for a spelling that is not listed; max turns that into layout 0, the symbol
    // directly before the number.
    f.CurrencyFormat = std::max<int>(0, currencyLayouts.indexOf(NormalisedCurrency(locale, 1.1)));
    f.CurrencyDecimals = CurrencyDecimals(locale);
    f.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    f.LongDateFormat = locale.dateFormat(QLocale::LongFormat);
    f.TimeAMString = locale.amText();
    f.TimePMString = locale.pmText();
    f.ShortTimeFormat = locale.timeFormat(QLocale::ShortFormat);
    // The record holds the time alone, as the long formats of the Windows locales do: the
    // journal's date column would otherwise show the zone's name.
    f.LongTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    FillNames(f, locale);
    // Reads ShortDateFormat, so it must stay below the line that fills it.
    f.DateSeparator = SeparatorOf(f.ShortDateFormat, u'/');
    f.TimeSeparator = TimeSeparatorOf(locale);
    f.DecimalSeparator = FirstChar(locale.decimalPoint());
    f.ThousandSeparator = FirstChar(locale.groupSeparator());
    // With a decimal comma the list needs another character, or "1,5,2,5" could not be split back
    // into 1,5 and 2,5.
    f.ListSeparator = f.DecimalSeparator == u',' ? u';' : u',';
    f.TwoDigitYearCenturyWindow = defaultTwoDigitYearWindow;
    const qsizetype negative = negativeCurrencyLayouts.indexOf(NormalisedCurrency(locale, -1.1));
    // An unlisted spelling falls back to 1, a minus before the symbol, and not to 0, which would
    // mean parentheses.
    f.NegCurrFormat = negative < 0 ? 1 : int(negative);
    return f;
}

// Replaces the whole record, so nothing of a previously filled language remains, and references to
// it see the new values.
void FillFormatSettings(int languageId) {
    AppFormatSettings() = FormatSettingsFor(languageId);
}

QChar AppDecimalSeparator() {
    return AppFormatSettings().DecimalSeparator;
}

QChar AppDateSeparator() {
    return AppFormatSettings().DateSeparator;
}

QChar AppTimeSeparator() {
    return AppFormatSettings().TimeSeparator;
}

// Works on the long format straight from the locale, with any time-zone field still in it; letters
// and blanks are skipped, so that field does not affect the result.
QChar TimeSeparatorOf(const QLocale& locale) {
    return SeparatorOf(locale.timeFormat(QLocale::LongFormat), u':');
}

// Copies the format character by character and leaves out each unquoted run of 't'. "HH:mm:ss t"
// becomes "HH:mm:ss", and "t HH:mm" becomes "HH:mm".
QString WithoutTimeZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'')
            quoted = !quoted; // "''" inside or outside quotes toggles twice: a literal quote
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        // A run such as "tttt" is one field and is skipped as a whole.
        while (i + 1 < format.size() && format[i + 1] == u't')
            ++i;
        // The blank before the field goes with it; at the start, the blank after it.
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
        // out is empty only when nothing but blanks came before the field, so the blanks after it
        // would otherwise lead the result.
        if (out.isEmpty())
            while (i + 1 < format.size() && format[i + 1].isSpace())
                ++i;
    }
    return out;
}

// An entry matching both language and territory wins at once. Otherwise the first entry of the
// language is used: German in a territory that is not listed gives 1031.
int SystemDefaultLanguageId() {
    const QLocale system = QLocale::system();
    const LanguageEntry* sameLanguage = nullptr;
    for (const LanguageEntry& entry : languageTable) {
        if (entry.language != system.language())
            continue;
        if (entry.territory == system.territory())
            return entry.id;
        // Keeps the first match only; the order of the table decides which territory stands for
        // the language.
        if (!sameLanguage)
            sameLanguage = &entry;
    }
    return sameLanguage ? sameLanguage->id : 0;
}

// known may be null; when given, it is written for a found id as well as for an unknown one.
QLocale LocaleForLanguageId(int id, bool* known) {
    const LanguageEntry* entry = FindLanguage(id);
    if (known)
        *known = entry != nullptr;
    return entry ? QLocale(entry->language, entry->territory) : QLocale::system();
}

QString LanguageAbbreviation(int id) {
    const LanguageEntry* entry = FindLanguage(id);
    return entry ? QString::fromLatin1(entry->abbreviation) : QString();
}

} // namespace qm
