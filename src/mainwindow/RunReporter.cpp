// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunReporter.h"

#include "ReportPdf.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

namespace qm {

RunReporter::RunReporter(QWidget* window, Places places, QObject* parent)
    : QObject(parent), window_(window), places_(std::move(places)) {
    setObjectName(QStringLiteral("RunReporter"));
    // One thread, so reports are never built side by side.
    worker_.setMaxThreadCount(1);
    SetDefaultDialogs(window);
}

// The order matters: the job uses this object to post its progress and result, so it is told to
// stop and waited for before anything is torn down. Calls it has already queued are dropped
// together with the object.
RunReporter::~RunReporter() {
    // There is no flag until the first report has been started.
    if (stop_)
        *stop_ = true;
    worker_.waitForDone();
    delete progress_;
}

// Both dialogs are kept as callables, so Report and Finish do not depend on how a path is asked
// for or an error is shown. An empty path means the operator cancelled.
void RunReporter::SetDefaultDialogs(QWidget* window) {
    FileSave = [window](const QString& proposed) {
        QFileDialog dialog(window, tr("Сохранить отчёт о прогоне"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(tr("Отчёт PDF (*.pdf)"));
        // A name typed without a suffix gets this one: "run" becomes "run.pdf".
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    ErrorBox = [window](const QString& message) {
        QMessageBox::critical(window, QString(), message);
    };
}

// Named by the device and the run's start; a file that keeps no date, after itself.
QString RunReporter::Proposed(const ShownRun& run) const {
    // Reads the first file, so the list must not be empty; Report checks that before calling.
    const QString identity =
        run.identity.isEmpty() ? IdentityOfJournalName(run.files.first()) : run.identity;
    const QString name = run.start.isValid() ? ReportFileName(identity, run.start)
                                             : QFileInfo(run.files.first()).completeBaseName() +
                                                   QStringLiteral(".pdf");
    return QDir(places_.appDataPath).filePath(name);
}

void RunReporter::Report(const ShownRun& run) {
    // A request made while a report is being built is ignored, not queued.
    if (busy_)
        return;
    if (run.files.isEmpty()) {
        ErrorBox(run.live ? tr("У текущего прогона нет файла журнала телеметрии: отчёт строится "
                               "по записанным строкам. Включите телеметрию (и журнал телеметрии в "
                               "настройках) или откройте записанный прогон.")
                          : tr("Нет файла записанного прогона."));
        return;
    }
    const QString path = FileSave(Proposed(run));
    if (path.isEmpty())
        return;
    ReportRequest request;
    request.files = run.files;
    request.identity = run.identity;
    // The window's own event log, and the one of its last start.
    const QFileInfo log(places_.eventLogFileName);
    // Only the last suffix is replaced: for "events.log" the second candidate is "events.bak" in
    // the same folder.
    request.eventLogCandidates = {
        places_.eventLogFileName,
        log.dir().filePath(log.completeBaseName() + QStringLiteral(".bak"))};
    Start(std::move(request), path);
}

void RunReporter::Start(ReportRequest request, const QString& path) {
    busy_ = true;
    // A new flag for each report, shared by the dialog, the job and the destructor, so a late
    // cancel of one report cannot stop the next.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    progress_ = new QProgressDialog(tr("Отчёт о прогоне: чтение файлов…"), tr("Отмена"), 0,
                                    kProgressSteps, window_);
    progress_->setObjectName(QStringLiteral("ReportProgress"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(kProgressAfterMs);
    // The dialog must neither close nor reset itself at the last step, because the PDF is still to
    // be written then. Finish removes it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, [stop = stop_] { *stop = true; });
    // The job gets its own copies of the request, path, flag and locale, and touches the window
    // only through calls queued to this object's thread.
    worker_.start([this, request = std::move(request), path, stop = stop_,
                   locale = places_.locale] {
        int shown = 0;
        const ReportOutcome made =
            MakeReport(request, CurrentMaker(), [&](qint64 done, qint64 total) {
                // Multiplied before dividing, as whole-number division the other way round would
                // give 0 until the end. Half the total gives half of kProgressSteps; an unknown
                // total of 0 stays at step 0.
                const int step = total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0;
                // Posts only when the step changes, so that many small reads do not flood the
                // event queue.
                if (step != shown)
                    QMetaObject::invokeMethod(
                        this, [this, step] { ShowProgress(step); }, Qt::QueuedConnection);
                shown = step;
                // Returning false asks MakeReport to stop; this is where a cancel reaches the job.
                return !*stop;
            });
        Outcome outcome{made.report, made.error, made.cancelled};
        // A failed write drops the report, so Finish takes the error branch with the reason stored
        // here.
        if (made.report && !WriteReportPdf(*made.report, path, locale, &outcome.error))
            outcome.report.reset();
        QMetaObject::invokeMethod(
            this, [this, path, outcome] { Finish(path, outcome); }, Qt::QueuedConnection);
    });
}

void RunReporter::ShowProgress(int step) {
    if (progress_)
        progress_->setValue(step);
}

// Runs on this object's thread, as the last call queued by the job. A cancelled report ends
// without a message; a failed one shows its error.
void RunReporter::Finish(const QString& path, const Outcome& outcome) {
    busy_ = false;
    delete progress_;
    if (outcome.report)
        emit reportWritten(path, *outcome.report);
    else if (!outcome.stopped)
        ErrorBox(tr("Отчёт не записан: %1").arg(outcome.error));
    // Emitted for every outcome, after busy_ is cleared, so a listener may start the next report
    // straight away.
    emit finished();
}

} // namespace qm
