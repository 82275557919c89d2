// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegulationInput.h"

#include <initializer_list>

namespace qm {
namespace {

// Limits and set points are both whole tenths; a difference below this is float noise.
constexpr double kTolerance = 0.005;

// Keeps the digits as text, so the number of typed decimals can be counted exactly. Either part
// may be empty, but SplitDecimal never returns both empty.
struct DecimalParts {
    bool negative = false;
    QString whole;
    QString fraction;
};

// Removes the first prefix that matches, and at most one. Empty prefixes are skipped because every
// text starts with an empty string: an empty minus sign would turn 5 into -5.
bool TakePrefix(QString& rest, std::initializer_list<QString> prefixes) {
    for (const QString& prefix : prefixes) {
        if (!prefix.isEmpty() && rest.startsWith(prefix)) {
            rest.remove(0, prefix.size());
            return true;
        }
    }
    return false;
}

// ASCII digits only: QChar::isDigit would take other scripts' digits, which no parser here reads.
QString TakeDigits(QString& rest) {
    qsizetype count = 0;
    while (count < rest.size() && rest[count] >= QLatin1Char('0') &&
           rest[count] <= QLatin1Char('9'))
        ++count;
    const QString digits = rest.left(count);
    rest.remove(0, count);
    return digits;
}

std::optional<DecimalParts> SplitDecimal(const QString& text, const QLocale& locale) {
    QString rest = text.trimmed();
    DecimalParts parts;
    // A plus is looked for only when no minus was taken, so "-+5" keeps its "+" and is refused.
    parts.negative = TakePrefix(rest, {QStringLiteral("-"), locale.negativeSign()});
    if (!parts.negative)
        TakePrefix(rest, {QStringLiteral("+"), locale.positiveSign()});
    parts.whole = TakeDigits(rest);
    if (TakePrefix(rest, {QStringLiteral("."), locale.decimalPoint()}))
        parts.fraction = TakeDigits(rest);
    // Anything left over refuses the whole text: "1.2.3" leaves ".3", and "1e3" leaves "e3".
    // Digits on one side are enough, so ".5" and "5." pass while "." alone does not.
    if (!rest.isEmpty() || (parts.whole.isEmpty() && parts.fraction.isEmpty()))
        return std::nullopt;
    return parts;
}

double ValueOf(const DecimalParts& parts) {
    // The added zeros give the C locale a digit on both sides of the point: ".5" becomes "0.50"
    // and "5." becomes "05.0".
    const QString c = (parts.negative ? QStringLiteral("-0") : QStringLiteral("0")) + parts.whole +
                      QLatin1Char('.') + parts.fraction + QLatin1Char('0');
    const double value = QLocale::c().toDouble(c);
    return value == 0.0 ? 0.0 : value; // no "-0.0" on the wire
}

QString Tenths(double value, const QLocale& locale) {
    return locale.toString(value, 'f', 1);
}

} // namespace

std::optional<double> ReadDecimal(const QString& text, const QLocale& locale) {
    const std::optional<DecimalParts> parts = SplitDecimal(text, locale);
    return parts ? std::optional<double>(ValueOf(*parts)) : std::nullopt;
}

QString RegulationInput::NotANumber(const QString& text, const QLocale& locale) {
    const QString point = locale.decimalPoint();
    // Where the locale itself uses '.', the other message would name the same separator twice.
    if (point == QLatin1String("."))
        return tr("«%1» — не число; десятичный разделитель — «.»").arg(text);
    // Both values are filled in by one call, so a typed "%2" is not taken for a placeholder.
    return tr("«%1» — не число; десятичный разделитель — «%2» или «.»").arg(text, point);
}

SetPointRange RegulationInput::RangeOf(const DeviceState& state) {
    if (!state.limitsKnown)
        return kDeviceRange;
    return {state.values.minLimit, state.values.maxLimit};
}

CheckedInput<double> RegulationInput::SetPoint(const QString& text, const QLocale& locale,
                                               const DeviceState& state) {
    return SetPoint(text, locale, RangeOf(state));
}

CheckedInput<double> RegulationInput::SetPoint(const QString& text, const QLocale& locale,
                                               double minimum, double maximum) {
    return SetPoint(text, locale, SetPointRange{minimum, maximum});
}

// The checks run from empty text through number format and tenths to the limits, and the first
// that fails gives the reason. The other two overloads end up here.
CheckedInput<double> RegulationInput::SetPoint(const QString& text, const QLocale& locale,
                                               SetPointRange range) {
    const double minimum = range.minimum;
    const double maximum = range.maximum;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {std::nullopt, tr("Введите уставку")};
    const std::optional<DecimalParts> parts = SplitDecimal(typed, locale);
    if (!parts)
        return {std::nullopt, NotANumber(typed, locale)};
    QString fraction = parts->fraction;
    // Trailing zeros do not change the value, so "25.50" is taken as 25.5, while "25.55" keeps two
    // digits and is refused. Counting digits avoids testing a double, which cannot hold most
    // tenths exactly.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > 1)
        return {std::nullopt,
                tr("Термостат принимает уставку в десятых долях градуса, не %1").arg(typed)};
    const double value = ValueOf(*parts);
    // The tolerance lets a value equal to the limit pass despite float noise, yet is far smaller
    // than one tenth: with a lower limit of -60, -60.1 is still refused.
    if (value < minimum - kTolerance)
        return {std::nullopt, tr("Уставка %1 ниже нижнего предела %2")
                                  .arg(Tenths(value, locale), Tenths(minimum, locale))};
    if (value > maximum + kTolerance)
        return {std::nullopt, tr("Уставка %1 выше верхнего предела %2")
                                  .arg(Tenths(value, locale), Tenths(maximum, locale))};
    return {value, {}};
}

CheckedInput<int> RegulationInput::ProgramNumber(const QString& text) {
    QString rest = text.trimmed();
    bool ok = false;
    // toInt fails on no digits and on a number too large for int. A sign is not a digit and stays
    // in rest, so "-1" is refused, while "07" reads as 7.
    const int number = TakeDigits(rest).toInt(&ok);
    if (ok && rest.isEmpty() && number < kProgramCount)
        return {number, {}};
    return {std::nullopt, tr("Номер программы — целое число от 0 до %1").arg(kProgramCount - 1)};
}

} // namespace qm
