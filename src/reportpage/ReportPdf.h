// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's report as a PDF a lab can file: one A4 page, or two when its tables do not fit - the
// header (device, period, who made it, the files with their SHA-256), the chart of the run,
// the table of set-point steps, and the alarms and link losses. Texts in the active language,
// numbers in `locale`.
//
// Qt Gui only (QPdfWriter), no widget: it runs on any thread, the window's worker or
// qm7350-report (for qm7350ctl, which must not link Qt Gui).

#include "RunReport.h"

#include <QLocale>
#include <QString>

namespace qm {

// The file appears only when it is whole: a failed write leaves no file (nor half of one), and
// an existing file of that name is replaced only then. On failure `error` says why.
bool WriteReportPdf(const RunReport& report, const QString& path, const QLocale& locale,
                    QString* error);

} // namespace qm
