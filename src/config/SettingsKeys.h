// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every key of the settings file, in one place. Paths for the settings storage are
// "Section\\Key"; the early start-up reader takes section and key apart.

#include <QString>

namespace qm::settings {

inline const QString kParameters = QStringLiteral("Parameters");
inline const QString kLanguage = QStringLiteral("Language");
inline const QString kUseLogDevice = QStringLiteral("UseLogDevice");
inline const QString kUseLogEvents = QStringLiteral("UseLogEvents");
inline const QString kTelemetryJournal = QStringLiteral("TelemetryJournal");

inline QString Path(const QString& section, const QString& key) {
    return section + QLatin1Char('\\') + key;
}

inline const QString kLanguagePath = Path(kParameters, kLanguage);
inline const QString kUseLogDevicePath = Path(kParameters, kUseLogDevice);
inline const QString kUseLogEventsPath = Path(kParameters, kUseLogEvents);
inline const QString kTelemetryJournalPath = Path(kParameters, kTelemetryJournal);
inline const QString kShowHintPath = QStringLiteral("Parameters\\ApplicationShowHint");
inline const QString kHintPausePath = QStringLiteral("Parameters\\ApplicationHintPause");
// Switches for unattended runs, 0 or 1, on when missing.
inline const QString kResyncAfterReconnectPath =
    Path(kParameters, QStringLiteral("ResyncAfterReconnect"));
inline const QString kAlertsPath = Path(kParameters, QStringLiteral("Alerts"));
// The monitor chart's view, 0 or 1: the time of day on its time axis (off when missing), the
// set point and the limits drawn (on when missing).
inline const QString kChartTimeOfDayPath = Path(kParameters, QStringLiteral("ChartTimeOfDay"));
inline const QString kChartSetPointPath = Path(kParameters, QStringLiteral("ChartSetPoint"));
inline const QString kChartLimitsPath = Path(kParameters, QStringLiteral("ChartLimits"));

// The main window's placement.
inline const QString kLeftPath = QStringLiteral("Main\\Left");
inline const QString kTopPath = QStringLiteral("Main\\Top");
inline const QString kWidthPath = QStringLiteral("Main\\Width");
inline const QString kHeightPath = QStringLiteral("Main\\Height");
inline const QString kWindowStatePath = QStringLiteral("Main\\WindowState");
inline const QString kActivePagePath = QStringLiteral("Main\\ToolBarPager.ActivePage");

} // namespace qm::settings
