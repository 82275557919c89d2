// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's view of the application: message texts of the active language and separators.
// Thread note: the link's read thread calls LoadStr when it builds an error text; the texts are
// translated once, on first use, and only read afterwards.

#include "LinkEnvironment.h"
#include "Messages.h"

#include <array>
#include <mutex>
#include <string>

namespace qm {

class AppLinkEnvironment : public LinkEnvironment {
public:
    AppLinkEnvironment();

    std::string LoadStr(int id) const override;
    // AppFormatSettings' decimal separator ('.' before it is filled or when it is not ASCII).
    char DecimalSeparator() const override;
    // The time separator of QLocale::system().
    char TimeSeparator() const override { return timeSeparator_; }

private:
    mutable std::once_flag translated_;
    mutable std::array<std::string, MessageCount> texts_;
    char timeSeparator_;
};

} // namespace qm
