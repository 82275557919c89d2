// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServeCommand.h"

#include "AppLinkEnvironment.h"
#include "Bridge.h"
#include "BridgeConfig.h"
#include "CtlText.h"
#include "DeviceCommand.h"
#include "ExitCodes.h"
#include "ServeArguments.h"
#include "StartupValues.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

namespace qm {
namespace {

// The options of the config file in front of the command line's; an error for standard error.
QString WithConfigFile(const QStringList& arguments, ServeInvocation* invocation) {
    const ConfigWords config = ReadConfigFile(invocation->config, kServeConfigKeys);
    if (!config.error.isEmpty())
        return config.error;
    // Parses the whole command line again, now with the file's words, so the rules on sources and
    // broker judge both together. `invocation` is replaced only when this succeeds.
    const ServeArguments parsed = ParseServeArguments(arguments, &config.words);
    if (!parsed.error.isEmpty())
        return invocation->config + QStringLiteral(": ") + parsed.error;
    *invocation = parsed.invocation;
    return {};
}

// Copies values only and opens nothing. The credentials are not set here: RunServe reads their
// file and adds them afterwards.
BridgeSettings SettingsOf(const ServeInvocation& v, const StartupValues& values) {
    BridgeSettings s;
    s.ports = v.ports;
    s.all = v.all;
    s.simulate = v.simulate;
    BridgeDeviceSettings& d = s.device;
    d.prefix = v.prefix;
    d.allowCommands = v.allowCommands;
    d.periodTenths = v.periodTenths;
    d.journal = values.TelemetryJournal;
    d.journalFolder = values.AppDataPath + QStringLiteral("/Telemetry");
    d.mqtt.broker = v.broker;
    d.mqtt.caFile = v.ca;
    d.mqtt.keepAliveSeconds = v.keepAliveSeconds;
    // DeviceBridge builds its MQTT client id from these and names them as owner in the published
    // state; the process id tells apart two bridges on one host.
    d.owner = {QSysInfo::machineHostName(), QCoreApplication::applicationPid()};
    return s;
}

} // namespace

// Blocks in the event loop until the bridge has finished. The config, credentials and certificate
// files are tried first, so a mistake there returns before a Bridge exists.
int RunServe(const QStringList& arguments, const ServeInvocation& invocation,
             const StartupValues& values, CommandSink& sink) {
    ServeInvocation v = invocation;
    if (!v.config.isEmpty())
        if (const QString error = WithConfigFile(arguments, &v); !error.isEmpty()) {
            sink.Error(QStringLiteral("qm7350ctl serve: ") + error);
            return exitcode::kUsage;
        }
    BridgeSettings settings = SettingsOf(v, values);
    if (!v.credentials.isEmpty()) {
        const CredentialsRead read = ReadCredentialsFile(v.credentials);
        if (!read.error.isEmpty()) {
            sink.Error(QStringLiteral("qm7350ctl serve: ") + read.error);
            return exitcode::kCredentials;
        }
        settings.device.mqtt.credentials = read.credentials;
    }
    // Tests only that the file can be opened; the temporary QFile closes it again at once, and its
    // content is not looked at.
    if (!v.ca.isEmpty() && !QFile(v.ca).open(QIODevice::ReadOnly)) {
        sink.Error(CtlText::tr("qm7350ctl serve: файл сертификатов --ca %1 не читается").arg(v.ca));
        return exitcode::kUsage;
    }
    AppLinkEnvironment environment;
    int exitCode = exitcode::kDone;
    {
        // The inner scope destroys the signal handler first and then the bridge, while
        // `environment` and `exitCode`, which they refer to, still exist.
        Bridge bridge(settings, environment);
        QObject::connect(&bridge, &Bridge::log, &bridge, [&sink](const QString& line) {
            sink.Error(QStringLiteral("qm7350ctl serve: ") + line);
        });
        QObject::connect(&bridge, &Bridge::finished, &bridge, [&exitCode](int code) {
            exitCode = code;
            QCoreApplication::exit(code);
        });
        // A signal only asks the bridge to end. The loop keeps running until `finished` arrives,
        // and the exit code is the one it brings.
        TerminationSignals onSignal([&bridge] { bridge.End(exitcode::kDone); });
        // Start waits for the running loop: QCoreApplication::exit() has no effect before exec(),
        // so a bridge that finished at once would otherwise leave the loop running.
        QTimer::singleShot(0, &bridge, &Bridge::Start);
        QCoreApplication::exec();
    }
    return exitCode;
}

} // namespace qm
