// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines of a device exchange log as the link writes them, for replay tests.

#include <string>

namespace qm::sim::test {

inline std::string written(const std::string& time, const std::string& command) {
    return time + "\t[INTERFACE\\NXLWrite line 34]  (" + command + ")\r\n";
}

inline std::string received(const std::string& time, const std::string& frame) {
    return time + "\t[INTERFACE\\NXLRead line 180]  (" + frame + ")\r\n";
}

} // namespace qm::sim::test
