// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message texts "M<id>" and chosen separators for link tests.

#include "LinkEnvironment.h"

namespace qm::test {

// Supplies predictable message texts and separators, so tests can spell out the exact error texts
// and log times they expect.
class FakeEnvironment : public LinkEnvironment {
public:
    explicit FakeEnvironment(char decimalSeparator = '.', char timeSeparator = ':')
        : decimal_(decimalSeparator), time_(timeSeparator) {}
    std::string LoadStr(int id) const override {
        // Ids outside 1 to 36 give an empty text; 28 gives "M28".
        if (id < 1 || id > 36) {
            return {};
        }
        std::string text = std::to_string(id);
        text.insert(text.begin(), 'M');
        return text;
    }
    char DecimalSeparator() const override { return decimal_; }
    char TimeSeparator() const override { return time_; }

private:
    char decimal_;
    char time_;
};

} // namespace qm::test
