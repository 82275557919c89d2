// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The config file of `qm7350ctl serve --config FILE` (the systemd unit's instance): one option a
// line, as "key = value"; blank lines and lines starting with '#' are skipped.
//     broker = mqtts://broker.lab:8883
//     port = /dev/serial/by-id/usb-...   (as many lines as ports)
//     all = yes                          (instead of port lines)
//     credentials = /etc/qm7350/bridge/lab.credentials
//     ca = /etc/qm7350/bridge/lab-ca.pem
//     prefix = qm7350
//     allow-commands = no
//     period = 1
//     keep-alive = 10
// User and password never stand here (the file is an ordinary config file, often readable by
// others): a "user" or "password" line is refused and points to the credentials file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm {

struct ConfigWords {
    QStringList words; // the options as the command line would give them
    QString error;     // names the line, never its value
};

// Pure: the file's text to command-line words.
ConfigWords ReadConfigWords(const QByteArray& text);

} // namespace qm
