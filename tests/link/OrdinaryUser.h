// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a check as an ordinary user. Root is exempt from a port's exclusive mode and from folder
// permissions, so as root the check runs in a child process that has become "nobody"; the
// check's result (0 to 253) comes back as the child's exit code. The check must not use the
// test framework.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

inline constexpr unsigned kNobody = 65534;

inline int AsOrdinaryUser(const std::function<int()>& check) {
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? check() : 255);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

} // namespace qm::test
