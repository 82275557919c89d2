// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlRunner.h"

#include "AppLinkEnvironment.h"
#include "CtlText.h"
#include "DriverChoice.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "OpenFailure.h"
#include "PrintableText.h"
#include "ProgramCommands.h"
#include "RegulationCommands.h"
#include "SessionCommands.h"
#include "StartupValues.h"
#include "TerminationSignals.h"
#include "WatchCommand.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <unistd.h>

namespace qm {

// --- Console ---------------------------------------------------------------------------------

ConsoleSink::ConsoleSink(std::FILE* out, std::FILE* err)
    : out_(out), err_(err), terminal_(::isatty(::fileno(err)) == 1) {}

void ConsoleSink::Write(const QByteArray& bytes) {
    ClearProgress();
    if (closed_)
        return;
    if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out_) ==
            static_cast<std::size_t>(bytes.size()) &&
        std::fflush(out_) == 0)
        return;
    closed_ = true;
    // Told after this call returns: the reader's end may end the command that prints.
    if (onClosed)
        QMetaObject::invokeMethod(QCoreApplication::instance(), onClosed, Qt::QueuedConnection);
}

// Whatever a text holds from outside, no control character reaches the terminal but the line
// ends and tabs the program writes itself.
void ConsoleSink::Print(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += PrintableLines(line).toUtf8() + '\n';
    Write(bytes);
}

void ConsoleSink::PrintJson(const QJsonValue& value) {
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    Write(PrintableJson(document.toJson(QJsonDocument::Indented)));
}

void ConsoleSink::PrintStreamed(const QString& line) {
    Write(PrintableLines(line).toUtf8() + '\n');
}

void ConsoleSink::Error(const QString& text) {
    ClearProgress();
    std::fputs((PrintableLines(text) + u'\n').toUtf8().constData(), err_);
    std::fflush(err_);
}

void ConsoleSink::Progress(const QString& text) {
    if (!terminal_)
        return;
    if (text.isEmpty()) {
        ClearProgress();
        return;
    }
    std::fputs(("\r" + text.toUtf8() + "\x1b[K").constData(), err_);
    std::fflush(err_);
    progressShown_ = true;
}

void ConsoleSink::ClearProgress() {
    if (!progressShown_)
        return;
    progressShown_ = false;
    std::fputs("\r\x1b[K", err_);
    std::fflush(err_);
}

// --- Runner ----------------------------------------------------------------------------------

CtlRunner::CtlRunner(ThermostatSession& session, DeviceCommand& command, CommandSink& sink,
                     int timeoutMs, QObject* parent)
    : QObject(parent), session_(session), command_(command), sink_(sink), timeoutMs_(timeoutMs) {
    startDeadline_.setSingleShot(true);
    connect(&startDeadline_, &QTimer::timeout, this,
            [this] { Finish(exitcode::kNoAnswer, NoAnswerText(timeoutMs_)); });
    connect(&session_, &ThermostatSession::openFailed, this, &CtlRunner::OnOpenFailed);
    connect(&session_, &ThermostatSession::sessionStarted, this, &CtlRunner::OnStarted);
    connect(&command_, &DeviceCommand::finished, this, [this](int code) { Finish(code); });
    drainDeadline_.setSingleShot(true);
    connect(&drainDeadline_, &QTimer::timeout, this, &CtlRunner::OnNotDrained);
    connect(&session_, &ThermostatSession::queueDrained, this, [this] {
        if (drainDeadline_.isActive())
            End(exitCode_);
    });
}

// The whole start - finding the port, the identity window, the start's requests - has
// --timeout; a device that never answers ends the run then, the open being cut short.
void CtlRunner::Start() {
    startDeadline_.start(timeoutMs_);
    session_.Start();
}

// While the queue drains, a signal ends the run at once: the user does not want to wait.
void CtlRunner::Interrupt() {
    if (drainDeadline_.isActive())
        End(exitCode_);
    else if (begun_)
        command_.Interrupt();
    else
        Finish(exitcode::kInterrupted, CtlText::tr("прервано"));
}

// The permission and busy texts name the port themselves.
void CtlRunner::OnOpenFailed(const OpenError& error) {
    const QString text = OpenFailureText(error.status, error.port, error.holder);
    const bool named =
        error.port.empty() || IsPermissionDenied(error.status) || error.status == DRV_DEVICE_BUSY;
    Finish(exitcode::kNoDevice,
           named ? text
                 : Printable(ArgumentText(QByteArray::fromStdString(error.port))) +
                       QStringLiteral(": ") + text);
}

void CtlRunner::OnStarted() {
    if (begun_ || done_)
        return;
    startDeadline_.stop();
    if (!session_.State().statusKnown) {
        Finish(exitcode::kNoAnswer, CtlText::tr("термостат не ответил на запрос состояния"));
        return;
    }
    begun_ = true;
    command_.Begin(session_);
}

// A command may be done before the session has written all it queued (a transfer's telemetry
// resume, say): the run ends once the queue is drained, within --timeout, and says so when it
// could not.
void CtlRunner::Finish(int exitCode, const QString& error) {
    if (done_)
        return;
    done_ = true;
    startDeadline_.stop();
    if (!error.isEmpty())
        sink_.Error(error);
    exitCode_ = exitCode;
    if (session_.State().Connected() && !session_.QueueIdle()) {
        drainDeadline_.start(timeoutMs_);
        return;
    }
    End(exitCode);
}

void CtlRunner::OnNotDrained() {
    sink_.Error(CtlText::tr("термостат не принял за %1 с все команды, поставленные в очередь; "
                            "например, телеметрия могла остаться выключенной")
                    .arg(QString::number(timeoutMs_ / 1000.0, 'g', 6)));
    End(exitCode_ == exitcode::kDone ? exitcode::kNoAnswer : exitCode_);
}

void CtlRunner::End(int exitCode) {
    drainDeadline_.stop();
    if (ended_)
        return;
    ended_ = true;
    emit finished(exitCode);
}

// --- The commands ----------------------------------------------------------------------------

std::unique_ptr<DeviceCommand> MakeDeviceCommand(const CtlInvocation& v,
                                                 const DeviceCommand::Context& context) {
    const auto reply = [&context](const QString& command, ReplyCommand::Render render) {
        return std::make_unique<ReplyCommand>(context, command, std::move(render));
    };
    switch (v.command) {
    case CtlCommand::Status:
        return std::make_unique<StatusCommand>(context);
    case CtlCommand::Start:
        return reply(StartCommand(), &ReplyCommand::RegulationReply);
    case CtlCommand::Stop:
        return reply(StopCommand(), &ReplyCommand::RegulationReply);
    case CtlCommand::SetPoint:
        return std::make_unique<ChangeSetPointCommand>(context, v.setPointText, v.setPoint);
    case CtlCommand::ProgramUse:
        return reply(ProgramNumberCommand(v.program), &ReplyCommand::ProgramStateReply);
    case CtlCommand::Limits:
        return reply(LimitsCommand(v.low, v.high), &ReplyCommand::LimitsReply);
    case CtlCommand::TelemetryOn:
        return std::make_unique<TelemetryOnCommand>(context, v.periodTenths);
    case CtlCommand::TelemetryOff:
        return std::make_unique<TelemetryOffCommand>(context);
    case CtlCommand::ProgramGet:
        return std::make_unique<ProgramGetCommand>(context, v.program);
    case CtlCommand::ProgramPut:
        return std::make_unique<ProgramPutCommand>(context, v.program, v.file);
    case CtlCommand::Watch:
        return std::make_unique<WatchCommand>(context, v.periodTenths, v.forMs, v.csvFile, v.force);
    case CtlCommand::Send:
        return std::make_unique<SendTextCommand>(context, v.text);
    case CtlCommand::None:
    case CtlCommand::List:
    case CtlCommand::ProgramCheck:
    case CtlCommand::Report:
        break;
    }
    return nullptr;
}

namespace {

// A one-shot client leaves the device's telemetry as it found it (watch switches it off again
// itself), and writes the telemetry journal only while it watches.
void Configure(ThermostatSession& session, const CtlInvocation& v, const StartupValues& values,
               bool journal) {
    LinkTiming link;
    link.identityWindowMs = std::min(link.identityWindowMs, v.timeoutMs);
    session.Link().SetTiming(link);
    session.Link().SetTelemetryOffAtClose(false);
    session.SetTelemetryJournal(journal && values.TelemetryJournal,
                                values.AppDataPath + QStringLiteral("/Telemetry"));
}

} // namespace

int RunDeviceCommand(const CtlInvocation& invocation, const StartupValues& values,
                     ConsoleSink& sink) {
    AppLinkEnvironment environment;
    const DeviceCommand::Context context{&sink, &environment, invocation.json,
                                         invocation.timeoutMs};
    // Declared before the session: the session's end reports to it.
    const std::unique_ptr<DeviceCommand> command = MakeDeviceCommand(invocation, context);
    if (const QString problem = command->Prepare(); !problem.isEmpty()) {
        sink.Error(problem);
        return command->PrepareFailureCode();
    }
    DriverChoice driver(invocation.simulate, NativePath(invocation.port).toStdString());
    int exitCode = exitcode::kDone;
    {
        ThermostatSession session(driver.driver(), environment);
        Configure(session, invocation, values, command->JournalsTelemetry());
        CtlRunner runner(session, *command, sink, invocation.timeoutMs);
        QObject::connect(&runner, &CtlRunner::finished, &runner, [&exitCode](int code) {
            exitCode = code;
            QCoreApplication::exit(code);
        });
        TerminationSignals onSignal([&runner] { runner.Interrupt(); });
        sink.onClosed = [&runner] { runner.Interrupt(); };
        QTimer::singleShot(0, &runner, &CtlRunner::Start);
        QCoreApplication::exec();
        sink.onClosed = nullptr;
    } // the session ends here: the port closes, the journal is synced
    return exitCode;
}

} // namespace qm
