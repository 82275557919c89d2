// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchCommand.h"

#include "CsvLines.h"
#include "CtlText.h"
#include "DeviceNumbers.h"
#include "FileNames.h"
#include "PrintableText.h"
#include "RegulationCommands.h"
#include "StateJson.h"

#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr int kRawColumns = 3; // R_AMBIENT;R_MAIN;R_HEATSINK, the row's last

QString WithoutLineEnd(const QByteArray& line) {
    return QString::fromLatin1(line).trimmed();
}

// The time with its offset from UTC, so a reader in another zone, or across a change of
// summer time, reads it right.
QDateTime WithOffset(const QDateTime& local) {
    return local.toOffsetFromUtc(local.offsetFromUtc());
}

} // namespace

QString WatchHeaderLine() {
    return QStringLiteral("DATE;") + WithoutLineEnd(CsvHeaderLine(CsvLayout::Advanced));
}

QString WatchLine(const QDateTime& arrived, const TelemetryRecord& record, bool extended) {
    QList<QByteArray> fields =
        CsvRowLine(CsvLayout::Advanced, {arrived.time(), record}).trimmed().split(';');
    if (!extended)
        for (qsizetype i = fields.size() - kRawColumns; i < fields.size(); ++i)
            fields[i].clear();
    return arrived.date().toString(Qt::ISODate) + u';' + QString::fromLatin1(fields.join(';'));
}

WatchCommand::WatchCommand(const Context& context, int periodTenths, qint64 forMs, QString csvFile,
                           bool force)
    : DeviceCommand(context), periodTenths_(periodTenths), forMs_(forMs),
      csvFile_(std::move(csvFile)), force_(force) {
    duration_.setSingleShot(true);
    connect(&duration_, &QTimer::timeout, this, &WatchCommand::End);
}

// The file is opened before the port, so a path that cannot be used sends nothing. One that
// was made here and could not take even its header is removed again.
QString WatchCommand::Prepare() {
    if (csvFile_.isEmpty())
        return {};
    const QByteArray path = NativePath(csvFile_);
    const QString shown = Printable(csvFile_);
    struct stat info {};
    const bool exists = ::stat(path.constData(), &info) == 0;
    const bool regular = exists && S_ISREG(info.st_mode);
    if (exists && S_ISDIR(info.st_mode))
        return CtlText::tr("%1: это папка; --csv ждёт имя файла").arg(shown);
    if (regular && !force_)
        return CtlText::tr("%1: файл уже есть; --force перезаписывает его").arg(shown);
    const int flags = O_WRONLY | O_CLOEXEC | (!exists ? O_CREAT | O_EXCL : regular ? O_TRUNC : 0);
    const int fd = ::open(path.constData(), flags, 0644);
    if (fd < 0)
        return QStringLiteral("%1: %2").arg(shown, qt_error_string(errno));
    csv_ = std::make_unique<TelemetryJournalFile>();
    QString error;
    if (!csv_->Adopt(fd, shown, &error)) {
        if (!exists)
            ::unlink(path.constData());
        prepareFailureCode_ = exitcode::kFileNotWritten;
        return error;
    }
    // Told on the file's sync thread; taken here on the command's.
    connect(csv_.get(), &TelemetryJournalFile::syncFailed, this, &WatchCommand::FailCsv);
    return {};
}

void WatchCommand::Interrupt() {
    End();
}

void WatchCommand::End() {
    Finish(journalFailed_ ? exitcode::kFileNotWritten : exitcode::kDone);
}

int WatchCommand::PeriodFor(const DeviceState& state) const {
    if (periodTenths_ > 0)
        return periodTenths_;
    const int own = state.telemetryPeriodTenths;
    return KnownTelemetryPeriod(own) ? own : kShortestTelemetryTenths;
}

void WatchCommand::Run(ThermostatSession& session) {
    connect(&session, &ThermostatSession::telemetryReceived, this,
            [this, &session](const TelemetrySample& sample) {
                OnSample(sample, session.State().values.masterMode);
            });
    // A lost link is told as the event journal words it; once the re-sync is done, telemetry
    // that the device dropped meanwhile (it was switched off, say) is switched on again.
    connect(&session, &ThermostatSession::linkJournalled, this, [this](const JournalRow& row) {
        if (!Done())
            context_.sink->Error(row.Text);
    });
    connect(&session, &ThermostatSession::resyncFinished, this, [this, &session] {
        if (!Done() && !session.State().telemetryOn)
            SwitchOn(session, PeriodFor(session.State()));
    });
    connect(&session, &ThermostatSession::journalFailed, this, [this](const QString& error) {
        journalFailed_ = true;
        context_.sink->Error(
            CtlText::tr("телеметрический журнал не записывается: %1").arg(Printable(error)));
    });
    if (!context_.json)
        context_.sink->PrintStreamed(WatchHeaderLine());
    const DeviceState& state = session.State();
    const bool streaming =
        state.telemetryOn && (periodTenths_ == 0 || periodTenths_ == state.telemetryPeriodTenths);
    if (streaming) {
        Watch();
        return;
    }
    // Switched on here, it is switched off when the session closes, also after a signal.
    if (!state.telemetryOn)
        session.Link().SetTelemetryOffAtClose(true);
    SwitchOn(session, PeriodFor(state));
}

void WatchCommand::SwitchOn(ThermostatSession& session, int periodTenths) {
    const QString command = TelemetrySwitchCommand(true, periodTenths / 10.0);
    const SendResult sent =
        session.SetTelemetry(true, periodTenths / 10.0, [this, command](const CommandOutcome& o) {
            if (Done())
                return;
            if (!o.IsDone())
                FinishWithOutcome(command, o);
            else
                Watch();
        });
    if (!sent.accepted)
        FinishRefused(sent);
}

// From here the command runs until it is interrupted or its duration is over.
void WatchCommand::Watch() {
    if (watching_)
        return;
    watching_ = true;
    StopDeadline();
    if (forMs_ > 0)
        duration_.start(static_cast<int>(std::min<qint64>(forMs_, INT_MAX)));
}

void WatchCommand::OnSample(const TelemetrySample& sample, bool extended) {
    if (Done())
        return;
    if (context_.json)
        context_.sink->PrintStreamed(QString::fromUtf8(
            QJsonDocument(TelemetrySampleJson(WithOffset(sample.arrived), sample.record, extended))
                .toJson(QJsonDocument::Compact)));
    else
        context_.sink->PrintStreamed(WatchLine(sample.arrived, sample.record, extended));
    QString error;
    if (csv_ &&
        !csv_->Append(JournalLine(sample.arrived, sample.record, sample.conditions), &error))
        FailCsv(error);
}

// The file keeps its whole lines; what it was asked to record is no longer recorded.
void WatchCommand::FailCsv(const QString& error) {
    if (Done())
        return;
    if (csv_)
        csv_->Close();
    Finish(exitcode::kFileNotWritten, Printable(error));
}

} // namespace qm
