// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry side of the window: the operator's telemetry switch, the points of the live
// charts, the two CSV tables and their export, and recorded runs shown again. The session keeps
// the telemetry journal on disk; a journal that cannot be written is told (journalFailureSaid).
//
// UI thread, except the reading of a recorded run: the file is read and parsed on a thread of
// the monitor's own and the result posted back, so the window stays responsive; a second open
// while one is being read is ignored.

#include "CsvTables.h"
#include "RecordedRun.h"
#include "TelemetryCharts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QWidget;

namespace qm {

class Ribbon;
class ThermostatSession;
struct DeviceState;
struct TelemetrySample;

// The run the monitor chart shows, for its report.
struct ShownRun {
    bool live = true;
    QStringList files; // the live run's journal files, or the recorded run's file
    QString identity;  // the live device's; empty for a recorded run (its file's name tells)
    QDateTime start;   // local time of its first line; invalid before any, or without a date
};

class TelemetryMonitor : public QObject {
    Q_OBJECT
public:
    // What of the window the telemetry side uses.
    struct WindowParts {
        Ribbon* ribbon = nullptr;
        QWidget* monitorPage = nullptr;
        QWidget* terminalPage = nullptr;
        QWidget* monitorSheet = nullptr;
        QCheckBox* cbTelemetry = nullptr;
        QDoubleSpinBox* spinTelemetryPeriod = nullptr;
    };

    // appDataPath: where the export proposes its file and the open dialog starts.
    TelemetryMonitor(const WindowParts& parts, ThermostatSession& session,
                     const QString& appDataPath, QObject* parent = nullptr);
    ~TelemetryMonitor() override; // waits for a recorded run being read

    // A telemetry line: one point on the charts, one row in each table.
    void OnTelemetry(const TelemetrySample& sample);
    // The link, the telemetry switch, the set point and the limits, as the charts draw them.
    void OnDeviceState(const DeviceState& state);
    // The operator's click on the telemetry box: the switch goes to the device.
    void cbTelemetryClick();
    // The monitor chart's save button: writes the table that fits the device's layout.
    void TeeCommander1SaveClick();
    // The monitor chart's open button: a journal or CSV file shown in place of the live curve.
    void TeeCommander1OpenClick();
    bool ReadingRecordedRun() const { return reading_; }
    // The live run (its journal files, as the session started them) or the recorded run shown.
    ShownRun Shown() const;
    // What the operator reads of a journal that cannot be written.
    static QString JournalFailureText(const QString& error);

    TelemetryCharts& Charts() { return charts_; }
    const CsvTables& Tables() const { return tables_; }

    // Asks for the file to write, offering `proposed`; empty when cancelled. Tests replace it.
    std::function<QString(const QString& proposed)> FileSave;
    // Asks for a recorded run to open; empty when cancelled. Tests replace it.
    std::function<QString()> FileOpen;
    // Shows a failed write or an unreadable file. Tests replace it.
    std::function<void(const QString& message)> ErrorBox;

signals:
    // The session did not take the switch.
    void refused(const QString& reason);
    // The telemetry journal could not be written (once per run and day).
    void journalFailureSaid(const QString& message);
    // A recorded run was read: shown, or refused through ErrorBox.
    void recordedRunRead();

private:
    // What the reading thread hands back.
    struct LoadedRun {
        QString openError; // the file could not be read at all
        RecordedRun run;
    };

    bool TerminalShown() const;
    void SetDefaultDialogs();
    void ReportJournalFailure(const QString& error);
    // Shows what of the run could be read, then says what could not.
    void ShowRecordedRun(const QString& path, const LoadedRun& loaded);
    // Why the run cannot be shown, or which lines it had to leave out; empty when all is well.
    QString ProblemOf(const QString& path, const LoadedRun& loaded) const;

    WindowParts parts_;
    ThermostatSession& session_;
    QString appDataPath_;
    TelemetryCharts charts_;
    CsvTables tables_;
    bool reading_ = false;
    QThreadPool reader_;
    QStringList liveFiles_; // of the current telemetry run
    QDateTime liveStart_;
    QString recordedPath_; // of the recorded run shown
    QDateTime recordedStart_;
};

// Writes `text` to `path` through a temporary file that replaces the target only when it is
// complete; missing folders are created. On failure the target is untouched and `error` says
// why.
bool WriteWholeFile(const QString& path, const QByteArray& text, QString* error);

} // namespace qm
