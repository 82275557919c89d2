// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatSettings.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the format record the whole program shares, the formats each language id yields, and the
// table that maps ids to locales and abbreviations. FillFormatSettings sets the shared record, and
// the separator functions must then agree with it; FormatSettingsFor gives the formats of one id
// for comparison. Most expected texts are those of Qt's locale data. An unknown id falls back to
// the system locale, so these tests rely on the test program setting LC_ALL to French before Qt
// starts.
TEST(FormatSettings, EmptyUntilFilledThenCopiesFollowTheRecord) {
    AppFormatSettings() = {};
    EXPECT_TRUE(AppDecimalSeparator().isNull());

    FillFormatSettings(1031);
    const FormatSettings& f = AppFormatSettings();
    EXPECT_EQ(f.DecimalSeparator, u',');
    EXPECT_EQ(AppDecimalSeparator(), u',');
    EXPECT_EQ(AppDateSeparator(), u'.');
    EXPECT_EQ(AppTimeSeparator(), u':');
    // "25.5" becomes "25,5" with the filled separator, which a German QLocale reads back as 25.5.
    EXPECT_EQ(
        QLocale(QLocale::German).toDouble(QString("25.5").replace(u'.', AppDecimalSeparator())),
        25.5);
}

TEST(FormatSettings, LanguagesGiveTheirLocalesFormats) {
    struct Case {
        int id;
        QChar decimal, thousand, date, list;
        const char* shortDate;
        const char* januaryLong;
        const char* sundayLong;
        int currencyFormat, negativeCurrencyFormat;
    };
    // The Russian thousand separator is U+00A0, a no-break space; an ordinary blank would not
    // compare equal.
    const Case cases[] = {
        {1033, u'.', u',', u'/', u',', "M/d/yy", "January", "Sunday", 0, 0},
        {1031, u',', u'.', u'.', u';', "dd.MM.yy", "Januar", "Sonntag", 3, 8},
        {1049, u',', QChar(0xA0), u'.', u';', "dd.MM.yyyy", "январь", "воскресенье", 3, 8},
    };
    for (const Case& c : cases) {
        const FormatSettings f = FormatSettingsFor(c.id);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(f.DecimalSeparator, c.decimal);
        EXPECT_EQ(f.ThousandSeparator, c.thousand);
        EXPECT_EQ(f.DateSeparator, c.date);
        EXPECT_EQ(f.TimeSeparator, u':');
        EXPECT_EQ(f.ListSeparator, c.list);
        EXPECT_EQ(f.ShortDateFormat, c.shortDate);
        // Index 0 is January and, for days, Sunday. Qt counts months from 1 and has Sunday as day
        // 7, so the indexes need shifting when the names are copied.
        EXPECT_EQ(f.LongMonthNames[0], c.januaryLong);
        EXPECT_EQ(f.LongDayNames[0], c.sundayLong);
        EXPECT_EQ(f.CurrencyFormat, c.currencyFormat);
        EXPECT_EQ(f.NegCurrFormat, c.negativeCurrencyFormat);
        EXPECT_EQ(f.CurrencyDecimals, 2);
        EXPECT_EQ(f.TwoDigitYearCenturyWindow, 50);
        // The last month and the last day show that the name arrays are filled to their ends.
        EXPECT_FALSE(f.ShortMonthNames[11].isEmpty());
        EXPECT_FALSE(f.ShortDayNames[6].isEmpty());
        EXPECT_FALSE(f.LongTimeFormat.isEmpty());
    }
}

// The journal's date column is the short date and the long time: no zone's name in it.
TEST(FormatSettings, LongTimeFormatsHoldNoTimeZone) {
    const std::pair<int, const char*> cases[] = {
        {1033, "h:mm:ss AP"}, {1031, "HH:mm:ss"}, {1049, "HH:mm:ss"}, {2052, "HH:mm:ss"}};
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [id, format] : cases) {
        const FormatSettings f = FormatSettingsFor(id);
        EXPECT_EQ(f.LongTimeFormat, format) << id;
        // Formats a real time, so a zone field left in either format would show up as the
        // abbreviation of the machine's own zone.
        EXPECT_FALSE(now.toString(f.ShortDateFormat + u' ' + f.LongTimeFormat)
                         .contains(now.timeZoneAbbreviation()))
            << id;
        EXPECT_EQ(f.TimeSeparator, u':') << id;
    }
}

TEST(FormatSettings, WithoutTimeZoneKeepsEverythingElse) {
    // The zone field goes together with a neighbouring blank, so "HH:mm t ss" keeps one space and
    // nothing trails at the ends.
    const std::pair<const char*, const char*> cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"h:mm:ss AP tttt", "h:mm:ss AP"},
        {"H'h'mm t", "H'h'mm"},
        {"HH 'at' mm", "HH 'at' mm"}, // quoted text is not a field
        {"HH''mm t", "HH''mm"},       // a literal quote
        {"HH:mm t ss", "HH:mm ss"},
        {"H時mm分ss秒 t", "H時mm分ss秒"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"", ""},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(WithoutTimeZone(format), expected) << format;
}

TEST(FormatSettings, UnknownLanguageTakesTheSystemLocalesFormats) {
    const QLocale system = QLocale::system();
    const FormatSettings f = FormatSettingsFor(9999);
    // The record holds a single QChar, so only the first character of the locale's decimal point
    // is compared.
    EXPECT_EQ(f.DecimalSeparator, system.decimalPoint().front());
    EXPECT_EQ(f.ShortDateFormat, system.dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(f.LongMonthNames[0], system.standaloneMonthName(1));
    EXPECT_EQ(f.DecimalSeparator, u','); // French, the test run's system locale
}

TEST(LanguageTable, IdsLocalesAndAbbreviations) {
    // 1033 and 2057 are both English to QLocale::Language; only the abbreviations ENU and ENG tell
    // them apart here.
    const std::tuple<int, QLocale::Language, const char*> cases[] = {
        {1033, QLocale::English, "ENU"}, {1031, QLocale::German, "DEU"},
        {1049, QLocale::Russian, "RUS"}, {1036, QLocale::French, "FRA"},
        {2057, QLocale::English, "ENG"}, {2052, QLocale::Chinese, "CHS"},
    };
    for (const auto& [id, language, abbreviation] : cases) {
        // Starts as the opposite of the expected result, here and below, so the call has to write
        // it.
        bool known = false;
        EXPECT_EQ(LocaleForLanguageId(id, &known).language(), language) << id;
        EXPECT_TRUE(known) << id;
        EXPECT_EQ(LanguageAbbreviation(id), abbreviation) << id;
    }
    bool known = true;
    EXPECT_EQ(LocaleForLanguageId(9999, &known), QLocale::system());
    EXPECT_FALSE(known);
    EXPECT_EQ(LanguageAbbreviation(9999), "");
    EXPECT_EQ(LanguageAbbreviation(0), "");
}

TEST(LanguageTable, SystemDefaultIsTheSystemLocalesId) {
    EXPECT_EQ(SystemDefaultLanguageId(), 1036);
}

} // namespace
} // namespace qm
