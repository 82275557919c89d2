// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's report for a program (a LIMS, an electronic lab notebook): stable English keys of
// fixed types, numbers with a point, temperatures in °C, spreads and deviations in K, times on
// the run's timeline in seconds (keys ending in _s) and local times in ISO 8601. A figure that
// is not known is null, never left out.

#include "RunReport.h"

#include <QJsonObject>

namespace qm {

QJsonObject ReportJson(const RunReport& report);

} // namespace qm
