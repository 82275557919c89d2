// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message of a failed system call: what was being done, and errno's text.

#include <cerrno>
#include <cstring>
#include <string>

namespace qm::sim {

inline std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace qm::sim
