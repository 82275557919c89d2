// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryMonitor.h"

#include "Ribbon.h"
#include "ThermostatSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSignalBlocker>

#include <cmath>

namespace qm {

TelemetryMonitor::TelemetryMonitor(const WindowParts& parts, ThermostatSession& session,
                                   const QString& appDataPath, QObject* parent)
    : QObject(parent), parts_(parts), session_(session), appDataPath_(appDataPath),
      charts_(parts.monitorSheet) {
    setObjectName(QStringLiteral("TelemetryMonitor"));
    reader_.setMaxThreadCount(1);
    SetDefaultDialogs();
    // The operator's click only: the box also follows the device, which must send nothing.
    connect(parts_.cbTelemetry, &QCheckBox::clicked, this, &TelemetryMonitor::cbTelemetryClick);
    connect(&session_, &ThermostatSession::telemetryReceived, this, &TelemetryMonitor::OnTelemetry);
    connect(&session_, &ThermostatSession::stateChanged, this, &TelemetryMonitor::OnDeviceState);
    // A new run: the tables hold the lines since telemetry was last switched on, and its
    // report reads the journal files from here on.
    connect(&session_, &ThermostatSession::telemetryRunStarted, this, [this] {
        tables_.Clear();
        liveFiles_.clear();
        liveStart_ = {};
    });
    connect(&session_, &ThermostatSession::journalFileOpened, this,
            [this](const QString& path) { liveFiles_ << path; });
    connect(&session_, &ThermostatSession::journalFailed, this,
            &TelemetryMonitor::ReportJournalFailure);
    connect(&charts_, &TelemetryCharts::saveRequested, this,
            &TelemetryMonitor::TeeCommander1SaveClick);
    connect(&charts_, &TelemetryCharts::openRequested, this,
            &TelemetryMonitor::TeeCommander1OpenClick);
}

TelemetryMonitor::~TelemetryMonitor() {
    reader_.waitForDone(); // what it posts back is dropped with this object
    if (reading_)
        QApplication::restoreOverrideCursor();
}

void TelemetryMonitor::SetDefaultDialogs() {
    QWidget* window = parts_.monitorSheet->window();
    FileSave = [window](const QString& proposed) {
        QFileDialog dialog(window);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("*.csv"));
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(proposed);
        // Replacing an existing file asks first (the dialog's default).
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    FileOpen = [window, dataPath = appDataPath_] {
        const QString journals = dataPath + QStringLiteral("/Telemetry");
        return QFileDialog::getOpenFileName(window, tr("Открыть записанную телеметрию"),
                                            QDir(journals).exists() ? journals : dataPath,
                                            tr("Телеметрия (*.csv);;Все файлы (*)"));
    };
    ErrorBox = [window](const QString& message) {
        QMessageBox::critical(window, QString(), message);
    };
}

bool TelemetryMonitor::TerminalShown() const {
    return parts_.ribbon->IsPageVisible(parts_.ribbon->IndexOf(parts_.terminalPage));
}

void TelemetryMonitor::OnTelemetry(const TelemetrySample& sample) {
    TelemetryCharts::Point point;
    point.origin = sample.timeOrigin;
    point.time = sample.record.deviceTime;
    point.arrived = sample.arrived;
    point.temperature = sample.record.tMain;
    point.period = session_.State().telemetryPeriodTenths / 10.0;
    charts_.AddPoint(point, TerminalShown());
    tables_.Append(sample.arrived.time(), sample.record);
    if (!liveStart_.isValid())
        liveStart_ = sample.arrived;
}

ShownRun TelemetryMonitor::Shown() const {
    if (charts_.ShowingRecordedRun())
        return {false, {recordedPath_}, {}, recordedStart_};
    return {true, liveFiles_, session_.State().identity, liveStart_};
}

// The curves break where no line can come; the set point and limits are drawn where they
// changed.
void TelemetryMonitor::OnDeviceState(const DeviceState& state) {
    if (!state.Connected() || !state.telemetryOn)
        charts_.BreakLines();
    // A new session knows nothing yet: the last one's values are not drawn on its first lines.
    const QDateTime now = QDateTime::currentDateTime();
    charts_.SetSetPoint(state.statusKnown ? state.values.setPoint : kUnknown, now);
    charts_.SetLimits(state.limitsKnown ? state.values.minLimit : kUnknown,
                      state.limitsKnown ? state.values.maxLimit : kUnknown, now);
}

// No modal box: a run left alone for the night must go on. The status bar says it, and the
// alert watcher puts it on the desktop.
void TelemetryMonitor::ReportJournalFailure(const QString& error) {
    emit journalFailureSaid(JournalFailureText(error));
}

QString TelemetryMonitor::JournalFailureText(const QString& error) {
    return tr("Журнал телеметрии не записывается: %1. Телеметрия показывается дальше, но на "
              "диск не сохраняется; при следующем включении телеметрии будет новая попытка.")
        .arg(error);
}

void TelemetryMonitor::cbTelemetryClick() {
    const bool on = parts_.cbTelemetry->isChecked();
    if (on) {
        // The terminal has a chart of its own; from any other page the monitor is shown.
        QWidget* active = parts_.ribbon->ActivePage();
        if (active != parts_.terminalPage && active != parts_.monitorPage)
            parts_.ribbon->SetActivePage(parts_.ribbon->IndexOf(parts_.monitorPage));
    }
    const SendResult result = session_.SetTelemetry(on, parts_.spinTelemetryPeriod->value());
    if (result.accepted)
        return;
    const QSignalBlocker blocker(parts_.cbTelemetry);
    parts_.cbTelemetry->setChecked(session_.State().telemetryOn);
    emit refused(result.reason);
}

void TelemetryMonitor::TeeCommander1SaveClick() {
    if (tables_.Empty())
        return;
    const DeviceState& state = session_.State();
    const QString proposed =
        ProposedCsvFileName(appDataPath_, state.identity, QDateTime::currentDateTime());
    const QString path = FileSave(proposed);
    if (path.isEmpty())
        return;
    const CsvLayout layout = state.values.masterMode ? CsvLayout::Advanced : CsvLayout::Simple;
    QString error;
    if (!WriteWholeFile(path, tables_.FileText(layout), &error))
        ErrorBox(tr("Файл \"%1\" не записан: %2").arg(QDir::toNativeSeparators(path), error));
}

// A week of one-second lines takes about a second to read: never on the window's thread.
void TelemetryMonitor::TeeCommander1OpenClick() {
    if (reading_)
        return;
    const QString path = FileOpen();
    if (path.isEmpty())
        return;
    reading_ = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    reader_.start([this, path] {
        LoadedRun loaded;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            loaded.run = ReadRecordedRun(file.readAll());
        else
            loaded.openError = file.errorString();
        QMetaObject::invokeMethod(
            this, [this, path, loaded] { ShowRecordedRun(path, loaded); }, Qt::QueuedConnection);
    });
}

void TelemetryMonitor::ShowRecordedRun(const QString& path, const LoadedRun& loaded) {
    reading_ = false;
    QApplication::restoreOverrideCursor();
    if (loaded.openError.isEmpty() && !loaded.run.points.empty()) {
        charts_.ShowRecordedRun(loaded.run, QFileInfo(path).fileName());
        recordedPath_ = path;
        // The export keeps the time of day only: its start is not known.
        recordedStart_ = loaded.run.firstDay.isValid()
                             ? QDateTime(loaded.run.firstDay, QTime(0, 0))
                                   .addMSecs(std::llround(loaded.run.points.front().clock * 1000))
                             : QDateTime();
    }
    const QString problem = ProblemOf(path, loaded);
    if (!problem.isEmpty())
        ErrorBox(problem);
    emit recordedRunRead();
}

QString TelemetryMonitor::ProblemOf(const QString& path, const LoadedRun& loaded) const {
    const QString shownPath = QDir::toNativeSeparators(path);
    if (!loaded.openError.isEmpty())
        return tr("Файл \"%1\" не прочитан: %2").arg(shownPath, loaded.openError);
    const RecordedRun& run = loaded.run;
    const QString badText = run.badText.isEmpty() ? tr("(пустая строка)") : run.badText;
    if (run.points.empty() && run.badLine != 0)
        return tr("Файл \"%1\" не является журналом телеметрии или файлом CSV программы: "
                  "строка %2 не прочитана:\n%3")
            .arg(shownPath)
            .arg(run.badLine)
            .arg(badText);
    if (run.points.empty())
        return tr("В файле \"%1\" нет ни одной строки телеметрии.").arg(shownPath);
    if (run.skipped == 0)
        return QString();
    // Shown all the same: one damaged line must not hide a whole run.
    return tr("Файл \"%1\" показан без строк, которые не удалось прочитать. Пропущено строк: %2, "
              "первая из них — строка %3:\n%4")
        .arg(shownPath, QString::number(run.skipped), QString::number(run.badLine), badText);
}

namespace {

// A write that fills the disk returns the part that fit without an error; only the next one
// fails and carries the system's reason.
bool WriteAll(QSaveFile& file, const QByteArray& text) {
    for (qsizetype done = 0; done < text.size();) {
        const qint64 written = file.write(text.constData() + done, text.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool WriteWholeFile(const QString& path, const QByteArray& text, QString* error) {
    if (!MakeFolder(QFileInfo(path).absolutePath(), error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !WriteAll(file, text) || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace qm
