// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandText.h"

#include <charconv>
#include <cstdlib>

namespace qm::sim {

namespace {

// Splits off a leading sign; true when it was a minus.
bool takeSign(std::string_view* text) {
    if (!text->empty() && (text->front() == '+' || text->front() == '-')) {
        const bool negative = text->front() == '-';
        text->remove_prefix(1);
        return negative;
    }
    return false;
}

} // namespace

// " 05  0 3 " gives the code "05" and the args "0" and "3". A text that is empty or all spaces
// leaves the code empty, which callers can test for.
CommandLine splitCommand(std::string_view text) {
    CommandLine line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') {
            ++pos;
        }
        const std::size_t end = text.find(' ', pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        // After trailing spaces pos is already at the end of the text, so stop equals pos and no
        // empty word is stored.
        if (stop > pos) {
            std::string word(text.substr(pos, stop - pos));
            if (line.code.empty() && line.args.empty()) {
                line.code = std::move(word);
            } else {
                line.args.push_back(std::move(word));
            }
        }
        pos = stop;
    }
    return line;
}

bool parseInteger(std::string_view text, int* value) {
    const bool negative = takeSign(&text);
    // from_chars accepts a minus of its own, so without the digit test "+-5" would pass as a
    // number.
    if (text.empty() || !isDigit(text.front())) {
        return false;
    }
    // Only the magnitude is read here, so its limit is the largest int on both sides of zero and
    // "-2147483648" is refused as too big.
    int magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
}

// Works on the magnitude and puts the sign back last, so halves round away from zero: "-0.25"
// becomes 25 hundredths, then 3 tenths, then -3. Either side of the point may be empty, but not
// both.
bool parseTenths(std::string_view text, int* tenths) {
    const bool negative = takeSign(&text);
    // Without a point this is npos, and whole takes the entire text. A second point lands in
    // fraction and fails the digit check.
    const std::size_t point = text.find_first_of(".,");
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto allDigits = [](std::string_view s) {
        for (char c : s) {
            if (!isDigit(c)) {
                return false;
            }
        }
        return true;
    };
    // Six integer digits are far beyond any temperature and keep the arithmetic in range.
    if (whole.size() + fraction.size() == 0 || whole.size() > 6 || !allDigits(whole) ||
        !allDigits(fraction)) {
        return false;
    }
    long hundredths = 0;
    for (char c : whole) {
        hundredths = hundredths * 10 + (c - '0');
    }
    // Takes exactly two decimals: a missing one counts as 0 and later ones are dropped, so ".5"
    // gives 50 and "1.249" gives 124.
    for (std::size_t i = 0; i < 2; ++i) {
        hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    const long rounded = (hundredths + 5) / 10;
    *tenths = static_cast<int>(negative ? -rounded : rounded);
    return true;
}

} // namespace qm::sim
