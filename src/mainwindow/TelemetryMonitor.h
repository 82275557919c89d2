#pragma once
// The telemetry side of the window: the telemetry switch, the points of the live charts, the
// two CSV tables and their export, the telemetry journal on disk and recorded runs shown again.
//
// Runs on the user-interface thread. The link is looked up through `link` at every use: the
// data module may create it only when a session starts.

#include "CsvTables.h"
#include "Protocol.h"
#include "TelemetryCharts.h"
#include "TelemetryJournalFile.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QWidget;

namespace qm {

class NXLInterface;
class Ribbon;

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
    using LinkLookup = std::function<NXLInterface*()>;

    TelemetryMonitor(const WindowParts& parts, LinkLookup link, QObject* parent = nullptr);

    // A telemetry line: one point on the charts, one row in each table, one line in the journal
    // file (opened at the first line after telemetry was switched on).
    void OnTelemetry(const TelemetryRecord& record);
    // Runs on every change of the telemetry box, by the operator or by code.
    void cbTelemetryClick();
    // The monitor chart's save button: writes the table that fits the device's layout.
    void TeeCommander1SaveClick();
    // The monitor chart's open button: a journal or CSV file shown in place of the live curve.
    void TeeCommander1OpenClick();

    TelemetryCharts& Charts() { return charts_; }
    const CsvTables& Tables() const { return tables_; }
    const TelemetryJournalFile& Journal() const { return journal_; }

    // Asks for the file to write, offering `proposed`; empty when cancelled. Tests replace it.
    std::function<QString(const QString& proposed)> FileSave;
    // Asks for a recorded run to open; empty when cancelled. Tests replace it.
    std::function<QString()> FileOpen;
    // Shows a failed write or an unreadable file. Tests replace it.
    std::function<void(const QString& message)> ErrorBox;

private:
    bool TerminalShown() const;
    QString Identity() const;
    void SetDefaultDialogs();
    void WriteJournal(const QDateTime& arrived, const TelemetryRecord& record);
    void ReportJournalFailure(const QString& error);
    // Shows the run in `path` on the monitor chart; returns why not, or which lines it had to
    // leave out.
    QString ShowRecordedRun(const QString& path);

    WindowParts parts_;
    LinkLookup link_;
    TelemetryCharts charts_;
    CsvTables tables_;
    TelemetryJournalFile journal_;
    bool journalFailed_ = false; // said once; tried again when telemetry is next switched on
};

// Writes `text` to `path` through a temporary file that replaces the target only when it is
// complete; missing folders are created. On failure the target is untouched and `error` says
// why.
bool WriteWholeFile(const QString& path, const QByteArray& text, QString* error);

} // namespace qm
