// SPDX-License-Identifier: GPL-3.0-or-later
#include "ValueWords.h"

#include "CtlText.h"
#include "PrintableText.h"
#include "ProgramRules.h"

#include <cmath>

namespace qm {
namespace {

// Both bounds are allowed. Empty text, trailing letters and numbers too big for int make toInt
// fail, so they give no value. The fixed base 10 reads "010" as ten, not as octal.
std::optional<int> Integer(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && low <= value && value <= high ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<double> NumberWord(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// For use before the device has told its limits; the other overload takes the range in force.
QString ReadSetPointWord(const QString& word, double* setPoint) {
    return ReadSetPointWord(word, RegulationInput::kDeviceRange, setPoint);
}

QString ReadSetPointWord(const QString& word, SetPointRange range, double* setPoint) {
    const CheckedInput<double> checked = RegulationInput::SetPoint(word, QLocale::c(), range);
    if (!checked.value)
        return Printable(checked.reason);
    // A null pointer asks for the check alone. On a refusal the target is left untouched.
    if (setPoint)
        *setPoint = *checked.value;
    return {};
}

// An empty return means success, as in the other readers here. Use the outputs only then: a
// reversed pair is refused after both have been written.
QString ReadLimitWords(const QString& lowText, const QString& highText, int* low, int* high) {
    for (const QString& text : {lowText, highText})
        if (!Integer(text, kDeviceLowestLimit, kDeviceHighestLimit))
            return CtlText::tr("предел \"%1\": ожидается целое число градусов от %2 до %3")
                .arg(Printable(text))
                .arg(kDeviceLowestLimit)
                .arg(kDeviceHighestLimit);
    *low = *Integer(lowText, kDeviceLowestLimit, kDeviceHighestLimit);
    *high = *Integer(highText, kDeviceLowestLimit, kDeviceHighestLimit);
    // Equal limits pass.
    if (*low > *high)
        return CtlText::tr("нижний предел %1 больше верхнего %2").arg(*low).arg(*high);
    return {};
}

QString ReadPeriodWord(const QString& text, int* tenths) {
    const std::optional<double> seconds = NumberWord(text);
    const double scaled = seconds ? *seconds * 10.0 : 0.0;
    // The period must be a whole number of tenths: "2.5" gives 25, while "2.55" gives 25.5, lies
    // half a tenth from the nearest whole number and is refused. The small tolerance absorbs
    // binary rounding in the multiplication.
    const long rounded = std::lround(scaled);
    if (!seconds || std::fabs(scaled - static_cast<double>(rounded)) > 1e-6 ||
        rounded < kShortestTelemetryTenths || rounded > kLongestTelemetryTenths)
        return CtlText::tr("период телеметрии \"%1\": ожидается число секунд от 1.0 до 25.5 "
                           "с шагом 0.1")
            .arg(Printable(text));
    *tenths = static_cast<int>(rounded);
    return {};
}

QString ReadProgramNumberWord(const QString& word, int* program) {
    // Programs are numbered from 0, so the highest number is one less than the count.
    const std::optional<int> number = Integer(word, 0, kPrgProgramCount - 1);
    if (!number)
        return CtlText::tr("номер программы \"%1\": ожидается целое число от 0 до %2")
            .arg(Printable(word))
            .arg(kPrgProgramCount - 1);
    *program = *number;
    return {};
}

} // namespace qm
