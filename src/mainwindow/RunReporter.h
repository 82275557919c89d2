// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report button of the monitor chart: the run shown (live or recorded) as a PDF. It asks
// where to write (proposing "<identity> <start>.pdf" in the data folder), then reads the run's
// files and draws the page on a thread of its own, while a progress dialog shows anything that
// takes over half a second and can stop it; a failure is told, and leaves no file.
//
// The window's event log (and its previous generation) are read with the run's files where
// they have rows of the run's period: its alarms, link losses and set points.
//
// UI thread, except the job; what the job posts back is dropped with this object, whose
// destructor stops a job and waits for it.

#include "ReportSources.h"
#include "RunReport.h"
#include "TelemetryMonitor.h"

#include <QLocale>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QWidget;

namespace qm {

class RunReporter : public QObject {
    Q_OBJECT
public:
    struct Places {
        QString appDataPath;      // where the PDF is proposed
        QString eventLogFileName; // the window's event log
        QLocale locale;           // of the page's numbers
    };
    static constexpr int kProgressAfterMs = 500;
    static constexpr int kProgressSteps = 1000;

    RunReporter(QWidget* window, Places places, QObject* parent = nullptr);
    ~RunReporter() override;

    // The report of `run`; ignored while one is being made.
    void Report(const ShownRun& run);
    bool Busy() const { return busy_; }
    // The progress dialog of the report being made; null when none is.
    QProgressDialog* Progress() const { return progress_; }

    // Asks for the PDF to write, offering `proposed`; empty when cancelled. Tests replace it.
    std::function<QString(const QString& proposed)> FileSave;
    // Shows why there is no report. Tests replace it.
    std::function<void(const QString& message)> ErrorBox;

signals:
    // The PDF is written.
    void reportWritten(const QString& path, const qm::RunReport& report);
    // The job ended, written or not (failed: told through ErrorBox; stopped: not told).
    void finished();

private:
    struct Outcome {
        std::optional<RunReport> report;
        QString error;
        bool stopped = false;
    };

    void SetDefaultDialogs(QWidget* window);
    QString Proposed(const ShownRun& run) const;
    void Start(ReportRequest request, const QString& path);
    void ShowProgress(int step);
    void Finish(const QString& path, const Outcome& outcome);

    QWidget* window_;
    Places places_;
    bool busy_ = false;
    QPointer<QProgressDialog> progress_;
    std::shared_ptr<std::atomic<bool>> stop_;
    QThreadPool worker_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::RunReport)
