// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServeCommand.h"

#include "AppLinkEnvironment.h"
#include "Bridge.h"
#include "BridgeConfig.h"
#include "CtlArguments.h"
#include "CtlRunner.h"
#include "CtlText.h"
#include "ExitCodes.h"
#include "StartupValues.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>

namespace qm {
namespace {

constexpr qint64 kLargestConfigFile = 65536;
constexpr int kKeepAliveSeconds = 10; // the broker notices a dead bridge within 1.5 times this

// The options of the config file in front of the command line's; an error for standard error.
QString WithConfigFile(const QStringList& arguments, CtlInvocation* invocation) {
    const QString path = invocation->serve.config;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CtlText::tr("файл настроек %1 не открывается: %2").arg(path, file.errorString());
    const QByteArray text = file.read(kLargestConfigFile + 1);
    if (text.size() > kLargestConfigFile)
        return CtlText::tr("файл настроек %1 слишком велик").arg(path);
    const ConfigWords config = ReadConfigWords(text);
    if (!config.error.isEmpty())
        return path + QStringLiteral(": ") + config.error;
    const CtlArguments parsed = ParseCtlArguments(arguments, &config.words);
    if (!parsed.error.isEmpty())
        return path + QStringLiteral(": ") + parsed.error;
    *invocation = parsed.invocation;
    return {};
}

BridgeSettings SettingsOf(const CtlInvocation& v, const StartupValues& values) {
    BridgeSettings s;
    s.ports = v.serve.ports;
    s.all = v.serve.all;
    s.simulate = v.simulate;
    BridgeDeviceSettings& d = s.device;
    d.prefix = v.serve.prefix;
    d.allowCommands = v.serve.allowCommands;
    d.periodTenths = v.periodTenths;
    d.journal = values.TelemetryJournal;
    d.journalFolder = values.AppDataPath + QStringLiteral("/Telemetry");
    d.mqtt.broker = v.serve.broker;
    d.mqtt.caFile = v.serve.ca;
    d.mqtt.keepAliveSeconds = kKeepAliveSeconds;
    return s;
}

} // namespace

int RunServe(const QStringList& arguments, const CtlInvocation& invocation,
             const StartupValues& values, ConsoleSink& sink) {
    CtlInvocation v = invocation;
    if (!v.serve.config.isEmpty())
        if (const QString error = WithConfigFile(arguments, &v); !error.isEmpty()) {
            sink.Error(QStringLiteral("qm7350ctl serve: ") + error);
            return exitcode::kUsage;
        }
    BridgeSettings settings = SettingsOf(v, values);
    if (!v.serve.credentials.isEmpty()) {
        const CredentialsRead read = ReadCredentialsFile(v.serve.credentials);
        if (!read.error.isEmpty()) {
            sink.Error(QStringLiteral("qm7350ctl serve: ") + read.error);
            return exitcode::kCredentials;
        }
        settings.device.mqtt.credentials = read.credentials;
    }
    if (!v.serve.ca.isEmpty() && !QFile(v.serve.ca).open(QIODevice::ReadOnly)) {
        sink.Error(
            CtlText::tr("qm7350ctl serve: файл сертификатов --ca %1 не читается").arg(v.serve.ca));
        return exitcode::kUsage;
    }
    AppLinkEnvironment environment;
    int exitCode = exitcode::kDone;
    {
        Bridge bridge(settings, environment);
        QObject::connect(&bridge, &Bridge::log, &bridge, [&sink](const QString& line) {
            sink.Error(QStringLiteral("qm7350ctl serve: ") + line);
        });
        QObject::connect(&bridge, &Bridge::finished, &bridge, [&exitCode](int code) {
            exitCode = code;
            QCoreApplication::exit(code);
        });
        TerminationSignals onSignal([&bridge] { bridge.End(exitcode::kDone); });
        QTimer::singleShot(0, &bridge, &Bridge::Start);
        QCoreApplication::exec();
    }
    return exitCode;
}

} // namespace qm
