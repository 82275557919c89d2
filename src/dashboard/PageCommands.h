// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the page asks of a thermostat, read before anything is published: the topic's leaf and
// the payload the bridge takes, or the reason it is refused in the page's language. The set
// point follows the project's one rule (RegulationInput: tenths, '.' or the language's decimal
// separator, within the device's limits); the program number is 0 to 9. Pure.

#include "LabPayloads.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace qm {

enum class PageCommand { SetPoint, Run, Telemetry, Program };
inline constexpr int kPageCommandCount = 4;
// "setpoint", "run", "telemetry", "program"; nullopt for anything else.
std::optional<PageCommand> PageCommandOf(const QString& name);
const char* PageCommandName(PageCommand command);
// The topic's leaf under the device: "set/setpoint", ...
const char* PageCommandLeaf(PageCommand command);

// What the broker answered to this user's probe of each command topic.
enum class Permission { Unknown, Allowed, Denied };
using Permissions = std::array<Permission, kPageCommandCount>;

struct PageRequest {
    QByteArray payload;
    QString error; // empty when the payload is good
};

// `value`: the set point as typed, "1"/"0" for run and telemetry, the program number.
// `state`: the device's latest state (limits, telemetry period), nullptr when none is known.
PageRequest ReadPageRequest(PageCommand command, const QString& value, const QLocale& locale,
                            const LabState* state);

} // namespace qm
