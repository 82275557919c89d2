// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvLines.h"

#include <QCoreApplication>
#include <QDir>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qm {
namespace {

// Builds the CSV text of telemetry rows, reads date and time fields back, and makes file names and
// folders for the files. A real passes from CsvReal through ToDecimal, which splits it into digits
// and exponent, to PlainText or ExponentText, which lay them out. AppendCsvRow joins such fields
// into a row, and CsvRowLine wraps it for a single one. FileStem cleans, shortens and unhides a
// device's identity before adding the stamp.
constexpr int kSignificantDigits = 15;
constexpr int kLowestPlainExponent = -5;     // 0.00001
constexpr qsizetype kMaxFileNameBytes = 255; // a name longer than this cannot be created
constexpr qsizetype kShownChars = 80;

// Digits of `value` without sign and trailing zeros, and its decimal exponent (d.ddd x 10^e).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Needs a finite value: "inf" or "nan" has no exponent part to split at. 24.5 is first written as
// 2.45000000000000e+01 and ends as digits "245" with exponent 1.
Decimal ToDecimal(double value) {
    char buffer[64];
    // The precision counts digits after the point, hence one less than the significant digits.
    // Rounding to 15 drops binary noise, so 0.1 + 0.2 comes out as 0.3. to_chars ignores the
    // locale, so the separator is '.' in every language.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, result.ptr);
    Decimal d;
    std::size_t pos = 0;
    if (text[0] == '-') {
        d.negative = true;
        pos = 1;
    }
    const std::size_t e = text.find('e');
    for (std::size_t i = pos; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    // At least one digit stays, as PlainText and ExponentText both rely on.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    d.exponent = std::atoi(text.c_str() + e + 1);
    return d;
}

// Three cases by where the point falls: 0.00001 (digits "1", exponent -5) gets four zeros after
// "0."; 1200 ("12", exponent 3) gets two zeros appended; 24.5 ("245", exponent 1) gets the point
// inserted at index 2. The sign is left to CsvReal.
std::string PlainText(const Decimal& d) {
    const int digits = static_cast<int>(d.digits.size());
    if (d.exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    if (d.exponent + 1 >= digits)
        return d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - digits), '0');
    std::string text = d.digits;
    text.insert(static_cast<std::size_t>(d.exponent + 1), 1, '.');
    return text;
}

std::string ExponentText(const Decimal& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        text += '.' + d.digits.substr(1);
    return text + 'E' + std::to_string(d.exponent);
}

// Cuts the end of `identity` until "<identity><rest>" fits one file name, never inside a
// surrogate pair.
QString FittedIdentity(QString identity, const QString& rest) {
    // The limit is in UTF-8 bytes, not characters: a rest of 25 bytes leaves 230, which is 115
    // Cyrillic letters. When the rest alone uses up the limit, the identity ends empty.
    const qsizetype budget = kMaxFileNameBytes - rest.toUtf8().size();
    while (!identity.isEmpty() && identity.toUtf8().size() > budget)
        identity.chop(identity.size() > 1 && identity.back().isLowSurrogate() ? 2 : 1);
    return identity;
}

// A name that starts with a dot is hidden: the open dialog would show the folder empty.
QString Unhidden(QString name) {
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name;
}

// hh:mm:ss by hand: the file has hundreds of thousands of rows.
void AppendTime(QByteArray& line, const QTime& time) {
    // Two digits are written without a check, so the value must lie within 0 to 99, as the parts
    // of a valid QTime do.
    const auto two = [&line](int value) {
        line += static_cast<char>('0' + value / 10);
        line += static_cast<char>('0' + value % 10);
    };
    two(time.hour());
    line += ':';
    two(time.minute());
    line += ':';
    two(time.second());
}

} // namespace

QByteArray CsvReal(double value) {
    // Zero and non-finite values must leave before ToDecimal. Negative zero equals 0.0 too, so it
    // is written as "0" without a sign.
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QByteArray("0") : QByteArray::number(value);
    const Decimal d = ToDecimal(value);
    const bool plain = d.exponent >= kLowestPlainExponent && d.exponent < kSignificantDigits;
    const std::string text = plain ? PlainText(d) : ExponentText(d);
    return QByteArray(d.negative ? "-" : "") + QByteArray::fromStdString(text);
}

QByteArray CsvHeaderLine(CsvLayout layout) {
    return layout == CsvLayout::Simple
               ? QByteArray("TIME;DEVICE_TIME;TEMPERATURE\r\n")
               : QByteArray("TIME;DEVICE_TIME;T_AMBIENT;T_MAIN;T_HEATSINK;R_AMBIENT;R_MAIN;"
                            "R_HEATSINK\r\n");
}

QByteArray CsvRowLine(CsvLayout layout, const CsvReport& report) {
    QByteArray line;
    AppendCsvRow(line, layout, report);
    return line;
}

// The fields must keep the order and number of CsvHeaderLine's columns: two times, then one real
// or six. Appending to the caller's buffer spares a temporary array for each row.
void AppendCsvRow(QByteArray& text, CsvLayout layout, const CsvReport& report) {
    const TelemetryRecord& r = report.record;
    AppendTime(text, report.time);
    text += ';';
    text += QByteArray::number(r.deviceTime);
    const auto real = [&text](double value) {
        text += ';';
        text += CsvReal(value);
    };
    if (layout == CsvLayout::Simple) {
        real(r.tMain);
    } else {
        // The file's column order, not the record's.
        for (double value : {r.tAmbient, r.tMain, r.tHeatsink, r.rAmbient, r.rMain, r.rHeatsink})
            real(value);
    }
    text += "\r\n";
}

// Bounds are not checked here; the callers test the field's size first. Signs and blanks count as
// non-digits, and up to nine digits fit the int.
int DigitsAt(QByteArrayView field, qsizetype at, qsizetype count) {
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return -1;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

QDate CsvDateOf(QByteArrayView field) {
    if (field.size() != 10 || field[4] != '-' || field[7] != '-')
        return {};
    const int year = DigitsAt(field, 0, 4);
    // The year is tested apart because QDate accepts negative years; a month or day of -1 already
    // makes the date invalid, as does 30 February.
    return year < 0 ? QDate() : QDate(year, DigitsAt(field, 5, 2), DigitsAt(field, 8, 2));
}

int CsvSecondOfDay(QByteArrayView field) {
    if (field.size() != 8 || field[2] != ':' || field[5] != ':')
        return -1;
    const int h = DigitsAt(field, 0, 2), m = DigitsAt(field, 3, 2), s = DigitsAt(field, 6, 2);
    // isValid also rejects the -1 of a failed field. "01:02:03" gives 3723, while "24:00:00" gives
    // -1.
    return QTime::isValid(h, m, s) ? h * 3600 + m * 60 + s : -1;
}

QString ShownLine(QByteArrayView line) {
    // The cut is made in bytes before decoding, so a long line is not decoded whole. A character
    // split by the cut becomes a replacement character and is shown as '?' below.
    QString text = QString::fromUtf8(line.first(std::min(line.size(), kShownChars)));
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            c = u'?';
    if (line.size() > kShownChars)
        text += u'…';
    return text;
}

// Each refused character is replaced one for one, so the text never grows in UTF-8 bytes.
QString SafeFileNamePart(QString text) {
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    for (QChar& c : text)
        if (refused.contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    return text;
}

QString FileStem(const QString& identity, const QString& stamp) {
    // Fitted so that the stem with ".csv" still makes one file name.
    const QString rest = SafeFileNamePart(u' ' + stamp);
    // Cleaning comes before fitting so that the final bytes are measured. Changing a leading dot
    // to '_' afterwards keeps the byte count, so the name still fits.
    return Unhidden(FittedIdentity(SafeFileNamePart(identity), rest + QStringLiteral(".csv"))) +
           rest;
}

bool MakeFolder(const QString& folder, QString* error) {
    // mkpath also succeeds when the folder already exists, so repeated calls do no harm.
    if (QDir().mkpath(folder))
        return true;
    *error = QCoreApplication::translate("qm::CsvLines", "папка \"%1\" не может быть создана")
                 .arg(QDir::toNativeSeparators(folder));
    return false;
}

} // namespace qm
