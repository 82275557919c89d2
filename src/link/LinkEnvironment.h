// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the link needs from the application without depending on it: the message texts of the
// active language and two separators. The application implements it over its message table
// and its number formats; tests supply a fixed one.

#include <string>

namespace qm {

class LinkEnvironment {
public:
    virtual ~LinkEnvironment() = default;
    // Message text by id (1..36); empty for an unknown id.
    virtual std::string LoadStr(int id) const = 0;
    // Decimal separator of the program's number formats (the device always uses '.').
    virtual char DecimalSeparator() const = 0;
    // Time separator of the platform's default format, used in log time stamps.
    virtual char TimeSeparator() const = 0;
};

} // namespace qm
