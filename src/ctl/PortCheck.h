// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `list --port PATH`: what is known of that one port, never a guess - whether it exists, who
// holds it, whether it opens, and whether a thermostat answered its identity query (the port is
// opened for that, as a session's start opens it, and nothing else is sent). A port that does
// not exist exits 3 with "no such file"; everything else is told with exit code 0.

#include "PortList.h"
#include "PortProbe.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm {

class CommandSink;
class LinkEnvironment;

// What was found, in the order it was asked.
struct PortCheck {
    PortEntry entry;                  // port, busy and holder as the lock file tells
    bool serialPort = true;           // a character device; a file or folder is none
    std::optional<PortAnswer> answer; // none: not asked (busy, or no serial port)
    QString openFailure;              // why it did not open, in words
};

QString PortCheckText(const PortCheck& check);
QJsonObject PortCheckJson(const PortCheck& check);

// `port` as typed; the driver opens that port only.
int RunPortCheck(const QString& port, Driver& driver, const LinkEnvironment& environment,
                 int timeoutMs, CommandSink& sink, bool json);

} // namespace qm
