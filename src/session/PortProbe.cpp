// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortProbe.h"

namespace qm {

// Opens one port through a link that lives only for this call. A failed open returns early with
// its status and holder; otherwise the identity is taken before the link closes.
PortAnswer ProbePort(Driver& driver, const LinkEnvironment& environment, const LinkTiming& timing) {
    NXLInterface link(driver, environment);
    link.SetTiming(timing);
    link.SetTelemetryOffAtClose(false); // a probe switches nothing
    PortAnswer answer;
    answer.opened = link.Open();
    if (!answer.opened) {
        answer.status = link.GetLastStatus();
        answer.holder = driver.FailedOpenHolder();
        return answer;
    }
    answer.identity = link.GetIdentity();
    link.Close();
    return answer;
}

} // namespace qm
