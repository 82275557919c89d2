// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart of a run on the report's page: the main temperature, the set point as a step line,
// the limits as a band, the gaps shaded, with its axes. Drawn with any painter (a PDF page, an
// image), in the painter's units; `unit` is one point in them.

#include "RunReport.h"

#include <QLocale>
#include <QRectF>

class QPainter;

namespace qm {

// The ticks of an axis: the first tick at or above `low`, the step, and how many decimals
// the labels need. `targetTicks` is about how many the axis should have.
struct AxisTicks {
    double first = 0.0;
    double step = 1.0;
    int decimals = 0;
};
AxisTicks NiceTicks(double low, double high, int targetTicks);

// The unit the time axis counts in: seconds, minutes, hours or days, by the run's length.
struct TimeUnit {
    double seconds = 1.0;
    QString name; // "s", "min", "h", "d" in the language
};
TimeUnit TimeUnitFor(double duration);

void DrawRunChart(QPainter& painter, const QRectF& area, const RunReport& report,
                  const QLocale& locale, double unit);

} // namespace qm
