// SPDX-License-Identifier: GPL-3.0-or-later
#include "Numbers.h"

#include "TextBytes.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qm {

namespace {

// Compares ranges directly, so the result does not depend on the locale and a negative char is
// simply no digit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> HexDigitValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// Removes a leading '+' or '-' from text; true when it was '-'.
bool TakeSign(std::string_view& text) {
    // The caller's own view is shortened, and by one sign at most: "--5" leaves "-5", which then
    // fails as digits.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        const bool negative = text.front() == '-';
        text.remove_prefix(1);
        return negative;
    }
    return false;
}

// The length is checked before the loop, so eight digits fill the 32 bits and cannot overflow
// them. Leading zeros count towards the eight.
std::optional<std::uint32_t> ParseHexDigits(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        const auto digit = HexDigitValue(c);
        if (!digit) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(*digit);
    }
    return value;
}

// Magnitudes above 2^31 fail: they fit no 32-bit value of either sign.
std::optional<std::int64_t> ParseDecimalDigits(std::string_view digits) {
    // 2^31 itself must pass, because -2147483648 has that magnitude; ParseInteger refuses it when
    // there is no minus.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Tested after each digit, so a digit string of any length is stopped long before the
        // 64-bit value could overflow.
        if (value > kLimit) {
            return std::nullopt;
        }
    }
    return value;
}

std::size_t CountDigits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsDigit(text[n])) {
        ++n;
    }
    return n;
}

} // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    const bool negative = TakeSign(text);
    // Looked for after the sign is gone, so "-0x10" gives -16. A bare "0x" counts as hexadecimal
    // without digits and fails.
    const bool hex0x = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex0x || (!text.empty() && text.front() == '$')) {
        const auto value = ParseHexDigits(text.substr(hex0x ? 2 : 1));
        if (!value) {
            return std::nullopt;
        }
        const auto wrapped = static_cast<std::int32_t>(*value);
        // Negated as unsigned, since negating the smallest int32 would overflow: "$FFFFFFFF" gives
        // -1, "-$FFFFFFFF" gives 1, and "-$80000000" stays -2147483648.
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(wrapped))
                        : wrapped;
    }
    const auto magnitude = ParseDecimalDigits(text);
    if (!magnitude) {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Takes the text apart from the front and builds a normal form beside it: with ',' as separator,
// "+,5E3" becomes "0.5e3" and gives 500. A leading '+' has to go, as from_chars does not accept
// one.
std::optional<double> ParseReal(std::string_view text, char decimalSeparator) {
    text = TrimBlanks(text);
    const bool negative = TakeSign(text);
    // Rebuilt in the one form from_chars reads regardless of the process locale.
    std::string normal = negative ? "-" : "";
    const std::size_t intDigits = CountDigits(text);
    const std::string_view integerPart = text.substr(0, intDigits);
    text.remove_prefix(intDigits);
    std::size_t fracDigits = 0;
    std::string_view fractionPart;
    if (!text.empty() && text.front() == decimalSeparator) {
        text.remove_prefix(1);
        fracDigits = CountDigits(text);
        fractionPart = text.substr(0, fracDigits);
        text.remove_prefix(fracDigits);
    }
    // One side of the separator may be empty, so "5." and ".5" pass, but a lone sign or separator
    // does not.
    if (intDigits + fracDigits == 0) {
        return std::nullopt;
    }
    normal += intDigits == 0 ? std::string_view("0") : integerPart;
    if (fracDigits > 0) {
        normal += '.';
        normal += fractionPart;
    }
    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        text.remove_prefix(1);
        const bool negativeExponent = TakeSign(text);
        const std::size_t expDigits = CountDigits(text);
        if (expDigits == 0) {
            return std::nullopt;
        }
        normal += negativeExponent ? "e-" : "e";
        normal.append(text.substr(0, expDigits));
        text.remove_prefix(expDigits);
    }
    // Whatever the steps above did not consume fails the field, such as a second separator or a
    // blank between digits.
    if (!text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // A well-formed number can still fail here: "1e999" is out of range for a double.
    if (error != std::errc() || end != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view Field(std::string_view text, std::size_t position, std::size_t length) {
    // Position 0 would wrap round in the subtraction below and make substr throw. The result
    // points into the caller's text and must not outlive it.
    if (position == 0 || position > text.size()) {
        return {};
    }
    return text.substr(position - 1, length);
}

std::string ReplaceChar(std::string_view text, char from, char to) {
    std::string result(text);
    for (char& c : result) {
        if (c == from) {
            c = to;
        }
    }
    return result;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position without moving start on, so the loop would never
    // end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    // The search goes on in the source text behind the hit, so inserted text is never searched
    // again: "aa" to "b" turns "aaa" into "ba".
    for (std::size_t hit = text.find(from); hit != std::string_view::npos;
         hit = text.find(from, start)) {
        result.append(text.substr(start, hit - start));
        result.append(to);
        start = hit + from.size();
    }
    result.append(text.substr(start));
    return result;
}

std::string RemoveChar(std::string_view text, char removed) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != removed) {
            result += c;
        }
    }
    return result;
}

std::optional<std::int64_t> WholeTenths(double value) {
    // Far below a tenth, far above the error of a double near the device's temperatures.
    constexpr double kNoise = 1e-6;
    constexpr double kLargest = 1e12;
    const double tenths = value * 10.0;
    // Keeps the cast at the end defined: NaN, infinity or a value beyond int64 has no valid
    // conversion.
    if (!std::isfinite(tenths) || std::fabs(tenths) > kLargest) {
        return std::nullopt;
    }
    const double whole = std::round(tenths);
    // The tolerance is in tenths, not in units of value: 25.55 gives 255.5, which lies 0.5 from
    // 256 and is refused.
    if (std::fabs(tenths - whole) > kNoise) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(whole);
}

} // namespace qm
