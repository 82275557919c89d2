// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table case's name for GoogleTest: its description, every character that may not stand in
// a test's name as '_'.

#include <cctype>
#include <string>

namespace qm::test {

template <typename Info> std::string CaseName(const Info& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace qm::test
