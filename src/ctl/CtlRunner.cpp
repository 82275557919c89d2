// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlRunner.h"

#include "AppLinkEnvironment.h"
#include "CtlText.h"
#include "DriverChoice.h"
#include "ExitCodes.h"
#include "OpenFailure.h"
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

void ConsoleSink::Print(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    Write(bytes);
}

void ConsoleSink::PrintJson(const QJsonValue& value) {
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    Write(document.toJson(QJsonDocument::Indented));
}

void ConsoleSink::PrintStreamed(const QString& line) {
    Write(line.toUtf8() + '\n');
}

void ConsoleSink::Error(const QString& text) {
    ClearProgress();
    std::fputs((text + u'\n').toUtf8().constData(), err_);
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
}

// The whole start - finding the port, the identity window, the start's requests - has
// --timeout; a device that never answers ends the run then, the open being cut short.
void CtlRunner::Start() {
    startDeadline_.start(timeoutMs_);
    session_.Start();
}

void CtlRunner::Interrupt() {
    if (begun_)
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
           named ? text : QString::fromStdString(error.port) + QStringLiteral(": ") + text);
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

void CtlRunner::Finish(int exitCode, const QString& error) {
    if (done_)
        return;
    done_ = true;
    startDeadline_.stop();
    if (!error.isEmpty())
        sink_.Error(error);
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
        return reply(SetPointCommand(v.setPoint), &ReplyCommand::SetPointReply);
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
        return std::make_unique<WatchCommand>(context, v.periodTenths, v.forMs, v.csvFile);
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
        return exitcode::kUsage;
    }
    DriverChoice driver(invocation.simulate, invocation.port.toStdString());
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
