#include "TelemetryMonitor.h"

#include "FormatSettings.h"
#include "NXLInterface.h"
#include "RecordedRun.h"
#include "Ribbon.h"
#include "StartupValues.h"
#include "TelemetryRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

namespace qm {

TelemetryMonitor::TelemetryMonitor(const WindowParts& parts, LinkLookup link, QObject* parent)
    : QObject(parent), parts_(parts), link_(std::move(link)), charts_(parts.monitorSheet) {
    SetDefaultDialogs();
    // toggled runs on every change of state, also when code sets the box.
    connect(parts_.cbTelemetry, &QCheckBox::toggled, this, &TelemetryMonitor::cbTelemetryClick);
    connect(&charts_, &TelemetryCharts::saveRequested, this,
            &TelemetryMonitor::TeeCommander1SaveClick);
    connect(&charts_, &TelemetryCharts::openRequested, this,
            &TelemetryMonitor::TeeCommander1OpenClick);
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
    FileOpen = [window] {
        const QString journals = AppStartup().AppDataPath + QStringLiteral("/Telemetry");
        return QFileDialog::getOpenFileName(window, tr("Открыть записанную телеметрию"),
                                            QDir(journals).exists() ? journals
                                                                    : AppStartup().AppDataPath,
                                            tr("Телеметрия (*.csv);;Все файлы (*)"));
    };
    ErrorBox = [window](const QString& message) {
        QMessageBox::critical(window, QString(), message);
    };
}

bool TelemetryMonitor::TerminalShown() const {
    return parts_.ribbon->IsPageVisible(parts_.ribbon->IndexOf(parts_.terminalPage));
}

void TelemetryMonitor::OnTelemetry(const TelemetryRecord& record) {
    // The link knows the earliest device time once it has parsed a line.
    const NXLInterface* link = link_();
    const bool known = link && link->GetTimeOrigin() != NXLInterface::kNoTimeOrigin;
    const double origin = known ? link->GetTimeOrigin() : record.deviceTime;
    charts_.AddPoint(origin, record.deviceTime, record.tMain, TerminalShown());
    const QDateTime arrived = QDateTime::currentDateTime();
    tables_.Append(arrived.time(), record);
    WriteJournal(arrived, record);
}

QString TelemetryMonitor::Identity() const {
    const NXLInterface* link = link_();
    return link ? QString::fromUtf8(link->GetIdentity()) : QString();
}

void TelemetryMonitor::WriteJournal(const QDateTime& arrived, const TelemetryRecord& record) {
    // Switched off in the options menu, the file ends here; switched on again, the next line
    // starts a new one.
    if (!AppStartup().TelemetryJournal) {
        journal_.Close();
        return;
    }
    if (journalFailed_)
        return;
    QString error;
    if (!journal_.IsOpen() &&
        !journal_.Open(JournalFileName(AppStartup().AppDataPath, Identity(), arrived), &error)) {
        ReportJournalFailure(error);
        return;
    }
    if (!journal_.Append(JournalLine(arrived, record), &error))
        ReportJournalFailure(error);
}

// Once, and from the event loop: the box is modal, and opened here, inside the drain, it would
// let a nested drain handle newer lines before the rest of this batch.
void TelemetryMonitor::ReportJournalFailure(const QString& error) {
    journalFailed_ = true;
    const QString message =
        tr("Журнал телеметрии не записывается: %1\nТелеметрия показывается дальше, но на "
           "диск не сохраняется; при следующем включении телеметрии будет новая попытка.")
            .arg(error);
    QMetaObject::invokeMethod(
        this, [this, message] { ErrorBox(message); }, Qt::QueuedConnection);
}

void TelemetryMonitor::cbTelemetryClick() {
    const bool on = parts_.cbTelemetry->isChecked();
    // Each time telemetry is switched on the next line starts a new journal file.
    journal_.Close();
    journalFailed_ = false;
    if (on) {
        // The terminal has a chart of its own; from any other page the monitor is shown.
        QWidget* active = parts_.ribbon->ActivePage();
        if (active != parts_.terminalPage && active != parts_.monitorPage)
            parts_.ribbon->SetActivePage(parts_.ribbon->IndexOf(parts_.monitorPage));
        tables_.Clear();
    }
    NXLInterface* link = link_();
    if (!link)
        return;
    const QByteArray command =
        TelemetrySwitchCommand(on, parts_.spinTelemetryPeriod->value()).toLatin1();
    link->SendCommand(command.constData(), 1);
    link->telemetryStream = on;
}

void TelemetryMonitor::TeeCommander1SaveClick() {
    if (tables_.Empty())
        return;
    const QString proposed = ProposedCsvFileName(AppStartup().AppDataPath, Identity(),
                                                 QDateTime::currentDateTime(), AppFormatSettings());
    const QString path = FileSave(proposed);
    if (path.isEmpty())
        return;
    const NXLInterface* link = link_();
    const CsvLayout layout =
        link && link->GetMasterMode() ? CsvLayout::Advanced : CsvLayout::Simple;
    QString error;
    if (!WriteWholeFile(path, tables_.FileText(layout), &error))
        ErrorBox(tr("Файл \"%1\" не записан: %2").arg(QDir::toNativeSeparators(path), error));
}

void TelemetryMonitor::TeeCommander1OpenClick() {
    const QString path = FileOpen();
    if (path.isEmpty())
        return;
    // A week of one-second lines takes about a second to read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString problem = ShowRecordedRun(path);
    QApplication::restoreOverrideCursor();
    if (!problem.isEmpty())
        ErrorBox(problem);
}

QString TelemetryMonitor::ShowRecordedRun(const QString& path) {
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Файл \"%1\" не прочитан: %2").arg(shownPath, file.errorString());
    const RecordedRun run = ReadRecordedRun(file.readAll());
    const QString badText = run.badText.isEmpty() ? tr("(пустая строка)") : run.badText;
    if (run.points.empty() && run.badLine != 0)
        return tr("Файл \"%1\" не является журналом телеметрии или файлом CSV программы: "
                  "строка %2 не прочитана:\n%3")
            .arg(shownPath)
            .arg(run.badLine)
            .arg(badText);
    if (run.points.empty())
        return tr("В файле \"%1\" нет ни одной строки телеметрии.").arg(shownPath);
    charts_.ShowRecordedRun(run.points, QFileInfo(path).fileName());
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
