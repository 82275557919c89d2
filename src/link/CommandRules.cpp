// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandRules.h"

#include "Numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

// Words separated by runs of blanks (and '=', which some replies put between fields).
std::vector<std::string_view> Words(std::string_view text) {
    constexpr std::string_view kSeparators = " =";
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(kSeparators, at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// A command or reply cut into its two-digit code and the fields after it.
struct Parts {
    std::string_view code;
    std::vector<std::string_view> fields;
};

std::optional<Parts> Split(std::string_view text, bool reply) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (reply) {
        if (text.front() != '<')
            return std::nullopt;
        text.remove_prefix(1);
    }
    if (text.size() < 2)
        return std::nullopt;
    return Parts{text.substr(0, 2), Words(text.substr(2))};
}

// The device reads '.' and ',' as its decimal point and keeps tenths, rounding the rest.
std::optional<std::int64_t> RoundedTenths(std::string_view text) {
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    const std::optional<double> value = ParseReal(number, '.');
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(*value * 10.0));
}

bool SameTenths(std::string_view a, std::string_view b) {
    const std::optional<std::int64_t> x = RoundedTenths(a);
    return x && x == RoundedTenths(b);
}

bool SameInteger(std::string_view a, std::string_view b) {
    const std::optional<std::int32_t> x = ParseInteger(a);
    return x && x == ParseInteger(b);
}

// The reply's first `count` fields match the command's, compared by `same`. A command with
// fewer arguments asks, and any reply with its code answers it.
template <class Same>
bool LeadingFieldsMatch(const Parts& command, const Parts& reply, std::size_t count, Same same) {
    if (command.fields.size() < count)
        return true;
    if (reply.fields.size() < count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!same(command.fields[i], reply.fields[i]))
            return false;
    return true;
}

} // namespace

CommandRefusal CheckCommandText(std::string_view command) {
    const bool control = std::any_of(command.begin(), command.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < kFirstPrintable || byte == kDelete;
    });
    if (control)
        return CommandRefusal::ControlCharacter;
    if (command.size() > kMaxCommandLength)
        return CommandRefusal::TooLong;
    return CommandRefusal::None;
}

bool ReplyAnswersCommand(std::string_view command, std::string_view reply) {
    const std::optional<Parts> asked = Split(command, false);
    const std::optional<Parts> answer = Split(reply, true);
    if (!asked || !answer || asked->code != answer->code)
        return false;
    if (asked->code == "08")
        return LeadingFieldsMatch(*asked, *answer, 1, SameTenths);
    if (asked->code == "14" || asked->code == "05")
        return LeadingFieldsMatch(*asked, *answer, 2, SameInteger);
    return true;
}

} // namespace qm
