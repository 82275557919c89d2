// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of `qm7350ctl serve --config FILE` (ConfigFile says how the file is read):
//     broker = mqtts://broker.lab:8883
//     port = /dev/serial/by-id/usb-...   (as many lines as ports)
//     all = yes                          (instead of port lines)
//     credentials = /etc/qm7350/bridge/lab.credentials
//     ca = /etc/qm7350/bridge/lab-ca.pem
//     prefix = qm7350
//     allow-commands = no
//     period = 1
//     keep-alive = 10

#include "ConfigFile.h"

namespace qm {

inline constexpr ConfigKey kServeConfigKeys[] = {
    {"broker"},
    {"port"},
    {"all", true},
    {"credentials"},
    {"ca"},
    {"prefix"},
    {"allow-commands", true},
    {"period"},
    {"keep-alive"},
};

} // namespace qm
