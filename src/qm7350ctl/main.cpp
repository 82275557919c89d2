// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl: the thermostat from a shell, a script or a cron job (ctl), a lab's thermostats on
// an MQTT broker (serve, the bridge), and the lab in a browser (dashboard), on the session
// library. It shares the window's settings (language, telemetry journal), data folder and
// catalogues, and needs no display.

#include "AppLinkEnvironment.h"
#include "CtlArguments.h"
#include "CtlHelp.h"
#include "CtlRunner.h"
#include "DashboardArguments.h"
#include "DashboardCommand.h"
#include "DriverChoice.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "LanguageModule.h"
#include "OfflineCommands.h"
#include "PortCheck.h"
#include "ReportCommand.h"
#include "ServeArguments.h"
#include "ServeCommand.h"
#include "StartupValues.h"

#include <QCoreApplication>

#include <csignal>
#include <optional>

namespace {

// The window's program beside this one: its name gives the settings file, the install file and
// the catalogues qm7350.ENU and qm7350.DEU.
QString WindowProgramPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qm7350");
}

// A mistake, --help or --version ends the run before any command: its exit code.
std::optional<int> Answered(const QString& error, bool help, bool version, qm::ConsoleSink& sink) {
    if (!error.isEmpty()) {
        sink.Error(QStringLiteral("qm7350ctl: ") + error + u'\n' + qm::CtlHelpHint());
        return qm::exitcode::kUsage;
    }
    if (help) {
        sink.Print({qm::CtlHelpText()});
        return qm::exitcode::kDone;
    }
    if (version) {
        sink.Print({QStringLiteral("qm7350ctl " QM7350_VERSION)});
        return qm::exitcode::kDone;
    }
    return std::nullopt;
}

int Serve(const QStringList& words, const qm::StartupValues& values) {
    qm::ConsoleSink sink;
    const qm::ServeArguments arguments = qm::ParseServeArguments(words);
    const qm::ServeInvocation& v = arguments.invocation;
    if (const std::optional<int> code = Answered(arguments.error, v.help, v.version, sink))
        return *code;
    return qm::RunServe(words, v, values, sink);
}

int Dashboard(const QStringList& words, const qm::StartupValues& values) {
    qm::ConsoleSink sink;
    const qm::DashboardArguments arguments = qm::ParseDashboardArguments(words);
    const qm::DashboardInvocation& v = arguments.invocation;
    if (const std::optional<int> code = Answered(arguments.error, v.help, v.version, sink))
        return *code;
    return qm::RunDashboard(words, v, values.ExecutablePath, sink);
}

int Run(const QStringList& words, const qm::StartupValues& values) {
    qm::ConsoleSink sink;
    const qm::CtlArguments arguments = qm::ParseCtlArguments(words);
    const qm::CtlInvocation& v = arguments.invocation;
    if (const std::optional<int> code = Answered(arguments.error, v.help, v.version, sink))
        return *code;
    if (v.command == qm::CtlCommand::List) {
        qm::DriverChoice driver(v.simulate, qm::NativePath(v.port).toStdString());
        if (v.port.isEmpty())
            return qm::RunList(driver.driver(), sink, v.json);
        const qm::AppLinkEnvironment environment;
        return qm::RunPortCheck(v.port, driver.driver(), environment, v.timeoutMs, sink, v.json);
    }
    if (v.command == qm::CtlCommand::ProgramCheck)
        return qm::RunProgramCheck(v.file, v.low, v.high, sink, v.json);
    if (v.command == qm::CtlCommand::Report)
        return qm::RunReportCommand(v, sink);
    return qm::RunDeviceCommand(v, values, sink);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The window's name, so the per-user data folder is the window's.
    QCoreApplication::setApplicationName(QStringLiteral("qm7350"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM7350_VERSION));
    // A reader of the output that goes away must not kill the program before it has closed the
    // port; the write fails instead and the command ends.
    std::signal(SIGPIPE, SIG_IGN);
    // A file that reaches the size limit (ulimit -f) fails its write as a full disk does, and
    // the command says so, instead of the program being killed in the middle of a line.
    std::signal(SIGXFSZ, SIG_IGN);
    const qm::StartupValues values = qm::ReadStartupValues(WindowProgramPath());
    qm::LoadLanguageModule(values.Language, values.ExecutablePath);
    // Taken from argv, not from Qt, so a file name that is no UTF-8 can still be opened.
    const QStringList words = qm::ArgumentWords(argc, argv);
    const QString command = qm::CommandName(words);
    if (command == QLatin1String("serve"))
        return Serve(words, values);
    if (command == QLatin1String("dashboard"))
        return Dashboard(words, values);
    return Run(words, values);
}
