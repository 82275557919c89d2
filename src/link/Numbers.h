// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number parsing for device fields. A field that does not parse gives std::nullopt and the
// caller takes the field's default; no field ever fails a frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Optional leading spaces, optional sign, then decimal digits or "0x"/"$" and hexadecimal
// digits, nothing after. Decimal values must fit 32 bits; hexadecimal ones wrap like a
// 32-bit register (up to 8 digits).
std::optional<std::int32_t> ParseInteger(std::string_view text);

// Text trimmed of blanks and control characters, optional sign, digits with at most one
// decimalSeparator, optional exponent. Thousands separators are not accepted.
std::optional<double> ParseReal(std::string_view text, char decimalSeparator);

// The value in whole tenths, when it is one (float noise aside): 25.5 gives 255, 25.55 none.
std::optional<std::int64_t> WholeTenths(double value);

// Characters position .. position + length - 1 (position counts from 1), clipped to the text.
std::string_view Field(std::string_view text, std::size_t position, std::size_t length);

std::string ReplaceChar(std::string_view text, char from, char to);
// Replaces every occurrence of `from`, left to right without overlap.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string RemoveChar(std::string_view text, char removed);

} // namespace qm
