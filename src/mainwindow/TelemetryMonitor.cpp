#include "TelemetryMonitor.h"

#include "FormatSettings.h"
#include "NXLInterface.h"
#include "Ribbon.h"
#include "StartupValues.h"
#include "TelemetryRules.h"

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
    tables_.Append(QTime::currentTime(), record);
}

void TelemetryMonitor::cbTelemetryClick() {
    const bool on = parts_.cbTelemetry->isChecked();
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
    const NXLInterface* link = link_();
    const QString identity = link ? QString::fromUtf8(link->GetIdentity()) : QString();
    const QString proposed = ProposedCsvFileName(AppStartup().AppDataPath, identity,
                                                 QDateTime::currentDateTime(), AppFormatSettings());
    const QString path = FileSave(proposed);
    if (path.isEmpty())
        return;
    const CsvLayout layout =
        link && link->GetMasterMode() ? CsvLayout::Advanced : CsvLayout::Simple;
    QString error;
    if (!WriteWholeFile(path, tables_.FileText(layout), &error))
        ErrorBox(tr("Файл \"%1\" не записан: %2").arg(QDir::toNativeSeparators(path), error));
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
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("qm::TelemetryMonitor",
                                             "папка \"%1\" не может быть создана")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !WriteAll(file, text) || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace qm
