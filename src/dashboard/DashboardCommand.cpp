// SPDX-License-Identifier: GPL-3.0-or-later
#include "DashboardCommand.h"

#include "Credentials.h"
#include "DashboardArguments.h"
#include "DashboardServer.h"
#include "DashboardText.h"
#include "DeviceCommand.h"
#include "ExitCodes.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

namespace qm {
namespace {

// Runs the dashboard from its options until a signal or a failure of the server ends the event
// loop. RunDashboard first merges the config file, then reads the credentials, the TLS files and
// the CA path, and only then creates the server and listens; a mistake on the way returns its exit
// code before anything is opened to the network. The helpers return an empty string for success
// and otherwise the message to tell. Messages go through the sink's Error, including the line that
// announces the page's address.
constexpr int kKeepAliveSeconds = 10;
// 1048576 bytes. ReadPem reads no further than this, so a wrong path to a huge file does not fill
// the memory.
constexpr qint64 kLargestPemFile = 1 << 20;

// The options of the config file in front of the command line's; an error for standard error.
QString WithConfigFile(const QStringList& arguments, DashboardInvocation* invocation) {
    const ConfigWords config = ReadConfigFile(invocation->config, kDashboardConfigKeys);
    if (!config.error.isEmpty())
        return config.error;
    // The second pass over the same arguments, now with the words of the file. The caller's
    // invocation is replaced only if this pass succeeds.
    const DashboardArguments parsed = ParseDashboardArguments(arguments, &config.words);
    if (!parsed.error.isEmpty())
        return invocation->config + QStringLiteral(": ") + parsed.error;
    *invocation = parsed.invocation;
    return {};
}

// Failure shows in the error text, not in the result: an empty file gives empty bytes and no
// error, and the PEM checks in ReadTls then refuse it.
QByteArray ReadPem(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = DashboardText::tr("файл %1 не открывается: %2").arg(path, file.errorString());
        return {};
    }
    return file.read(kLargestPemFile);
}

// The certificate (with its chain) and the key of --tls-cert and --tls-key. A message names
// the file, never what is in it.
QString ReadTls(const DashboardInvocation& v, QSslConfiguration* tls) {
    if (!QSslSocket::supportsSsl())
        return DashboardText::tr("HTTPS недоступен: библиотека TLS не загружена");
    QString error;
    const QByteArray certificate = ReadPem(v.tlsCert, &error);
    if (!error.isEmpty())
        return error;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificate, QSsl::Pem);
    if (chain.isEmpty())
        return DashboardText::tr("в файле --tls-cert %1 нет сертификата PEM").arg(v.tlsCert);
    const QByteArray keyText = ReadPem(v.tlsKey, &error);
    if (!error.isEmpty())
        return error;
    // QSslKey must be told the algorithm, so RSA is tried first and EC after it. No passphrase is
    // passed, so an encrypted key stays null and ends in the message below.
    QSslKey key(keyText, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyText, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        return DashboardText::tr("в файле --tls-key %1 нет закрытого ключа RSA или EC в PEM без "
                                 "пароля")
            .arg(v.tlsKey);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    *tls = configuration;
    return {};
}

// Copies only what needs no file read here. RunDashboard adds the recorder and the TLS
// configuration after it has read their files.
DashboardSettings SettingsOf(const DashboardInvocation& v) {
    DashboardSettings s;
    s.mqtt.broker = v.broker;
    s.mqtt.caFile = v.ca;
    s.mqtt.keepAliveSeconds = kKeepAliveSeconds;
    s.prefix = v.prefix;
    s.http = v.http;
    return s;
}

QString PageAddress(const DashboardSettings& s, quint16 port) {
    const QString host = s.http.host.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + s.http.host.toString() + u']'
                             : s.http.host.toString();
    return (s.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host + u':' +
           QString::number(port) + u'/';
}

} // namespace

int RunDashboard(const QStringList& arguments, const DashboardInvocation& invocation,
                 const QString& executablePath, CommandSink& sink) {
    const QString name = QStringLiteral("qm7350ctl dashboard: ");
    // A copy, because the config file may replace all of it.
    DashboardInvocation v = invocation;
    if (!v.config.isEmpty())
        if (const QString error = WithConfigFile(arguments, &v); !error.isEmpty()) {
            sink.Error(name + error);
            return exitcode::kUsage;
        }
    DashboardSettings settings = SettingsOf(v);
    if (!v.credentials.isEmpty()) {
        const CredentialsRead read = ReadCredentialsFile(v.credentials);
        if (!read.error.isEmpty()) {
            sink.Error(name + read.error);
            return exitcode::kCredentials;
        }
        settings.recorder = read.credentials;
    }
    if (!v.tlsCert.isEmpty()) {
        QSslConfiguration tls;
        if (const QString error = ReadTls(v, &tls); !error.isEmpty()) {
            sink.Error(name + error);
            return exitcode::kUsage;
        }
        settings.tls = tls;
    }
    // Only tries whether the file opens, so that a bad path is told at the start. The path itself
    // is already in the settings.
    if (!v.ca.isEmpty() && !QFile(v.ca).open(QIODevice::ReadOnly)) {
        sink.Error(name + DashboardText::tr("файл сертификатов --ca %1 не читается").arg(v.ca));
        return exitcode::kUsage;
    }
    // Declared before the server, so it is destroyed after it.
    const PageLanguages languages(executablePath);
    DashboardServer server(settings, languages);
    // Connected before Listen, so that lines logged while it starts are told too.
    QObject::connect(&server, &DashboardServer::log, &server,
                     [&sink, name](const QString& line) { sink.Error(name + line); });
    QObject::connect(&server, &DashboardServer::failed, &server,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (const QString error = server.Listen(); !error.isEmpty()) {
        sink.Error(name + error);
        return exitcode::kNoListen;
    }
    // Only after Listen succeeds is the port known, so the address cannot be told earlier.
    sink.Error(name + DashboardText::tr("страница %1, брокер %2")
                          .arg(PageAddress(settings, server.Port()),
                               BrokerAddressText(settings.mqtt.broker)));
    // A named object, so that it lives until exec returns; a temporary would be gone before the
    // loop starts.
    TerminationSignals onSignal([] { QCoreApplication::exit(exitcode::kDone); });
    // Returns the code given to exit: kDone after a signal, or the server's own code after a
    // failure.
    return QCoreApplication::exec();
}

} // namespace qm
