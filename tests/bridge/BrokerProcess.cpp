// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrokerProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::test {
namespace {

constexpr int kStartMs = 10000; // matters only when something is wrong
constexpr int kKeepAliveSeconds = 10;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now; mosquitto takes it a moment later.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool Listening(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool open =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

bool AddUser(const QString& passwords, const char* user, const char* password) {
    QStringList arguments{"-b", passwords, user, password};
    if (!QFile::exists(passwords))
        arguments.prepend("-c");
    return QProcess::execute("mosquitto_passwd", arguments) == 0;
}

bool Openssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start("openssl", arguments);
    return openssl.waitForFinished(kStartMs) && openssl.exitCode() == 0;
}

const QStringList kEcKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

} // namespace

bool MakeCertificates(const QString& folder) {
    const auto ca = [&](const QString& name) {
        return Openssl(folder, QStringList{"req", "-x509"} + kEcKey +
                                   QStringList{"-keyout", name + ".key", "-out", name + ".pem",
                                               "-days", "2", "-subj", "/CN=" + name});
    };
    return ca("ca") && ca("other-ca") &&
           Openssl(folder, QStringList{"req"} + kEcKey +
                               QStringList{"-keyout", "broker.key", "-out", "broker.csr", "-subj",
                                           "/CN=localhost"}) &&
           WriteText(folder + "/san", "subjectAltName=DNS:localhost\n") &&
           Openssl(folder,
                   {"x509", "-req", "-in", "broker.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "broker.pem", "-days", "2", "-extfile", "san"});
}

TestBroker::TestBroker(Transport transport, Store store) : transport_(transport) {
    const QString passwords = folder_.filePath("passwords");
    const QString acl = folder_.filePath("acl");
    port_ = FreePort();
    QByteArray config = "listener " + QByteArray::number(port_) +
                        " 127.0.0.1\n"
                        "allow_anonymous false\n"
                        "password_file " +
                        passwords.toUtf8() + "\nacl_file " + acl.toUtf8() + "\n";
    config += store == Store::Persistent
                  ? "persistence true\npersistence_location " + folder_.path().toUtf8() + "/\n"
                  : QByteArray("persistence false\n");
    if (::geteuid() == 0) // it would change to a user that cannot read the test's files
        config += "user root\n";
    if (transport == Transport::Tls)
        config += "cafile " + CaFile().toUtf8() + "\ncertfile " +
                  folder_.filePath("broker.pem").toUtf8() + "\nkeyfile " +
                  folder_.filePath("broker.key").toUtf8() + "\n";
    const bool ready =
        port_ > 0 && AddUser(passwords, kBridgeUser, kBridgePassword) &&
        AddUser(passwords, kReaderUser, kReaderPassword) &&
        AddUser(passwords, kViewerUser, kViewerPassword) &&
        WriteText(acl, "user bridge\ntopic readwrite qm7350/#\n\n"
                       "user reader\ntopic read qm7350/#\ntopic write qm7350/+/set/+\n"
                       "topic write qm7350/+/program/+/put\n\n"
                       "user viewer\ntopic read qm7350/#\n") &&
        WriteText(folder_.filePath("mosquitto.conf"), config) &&
        (transport == Transport::Plain || MakeCertificates(folder_.path()));
    if (!ready)
        port_ = 0;
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

QString TestBroker::Url() const {
    return transport_ == Transport::Tls ? QStringLiteral("mqtts://localhost:%1").arg(port_)
                                        : QStringLiteral("mqtt://127.0.0.1:%1").arg(port_);
}

TestBroker::~TestBroker() {
    Kill();
}

bool TestBroker::Start() {
    if (port_ == 0)
        return false;
    process_.start("mosquitto", {"-c", folder_.filePath("mosquitto.conf")});
    if (!process_.waitForStarted(kStartMs))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!Listening(port_)) {
        if (waited.elapsed() > kStartMs || process_.state() != QProcess::Running)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void TestBroker::Kill() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished();
    Log();
}

void TestBroker::Stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    process_.waitForFinished(kStartMs);
    Log();
}

QString TestBroker::Log() {
    log_ += QString::fromUtf8(process_.readAll());
    return log_;
}

// --- The probe -------------------------------------------------------------------------------

MqttProbe::MqttProbe(int port, const QString& filter, const ProbeOptions& options) {
    InitLibrary();
    const bool persistent = !options.persistentId.isEmpty();
    mosq_ = mosquitto_new(persistent ? options.persistentId.toUtf8().constData() : nullptr,
                          !persistent, this);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION,
                         persistent ? MQTT_PROTOCOL_V311 : MQTT_PROTOCOL_V5);
    mosquitto_message_v5_callback_set(mosq_, &MqttProbe::OnMessage);
    mosquitto_publish_callback_set(mosq_, &MqttProbe::OnPublish);
    mosquitto_username_pw_set(mosq_, options.user, options.password);
    connected_ =
        mosquitto_connect(mosq_, "127.0.0.1", port, kKeepAliveSeconds) == MOSQ_ERR_SUCCESS &&
        mosquitto_subscribe(mosq_, nullptr, filter.toUtf8().constData(), 1) == MOSQ_ERR_SUCCESS &&
        mosquitto_loop_start(mosq_) == MOSQ_ERR_SUCCESS;
}

MqttProbe::~MqttProbe() {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
}

bool MqttProbe::Connected() const {
    return connected_;
}

bool MqttProbe::Send(const QString& topic, const QByteArray& payload) {
    return mosquitto_publish(mosq_, nullptr, topic.toUtf8().constData(),
                             static_cast<int>(payload.size()), payload.constData(), 1,
                             false) == MOSQ_ERR_SUCCESS;
}

bool MqttProbe::Publish(const QString& topic, const QByteArray& payload, bool retain,
                        const QByteArray& correlation) {
    mosquitto_property* properties = nullptr;
    if (!correlation.isEmpty())
        mosquitto_property_add_binary(&properties, MQTT_PROP_CORRELATION_DATA,
                                      correlation.constData(),
                                      static_cast<uint16_t>(correlation.size()));
    int mid = 0;
    const int rc = mosquitto_publish_v5(mosq_, &mid, topic.toUtf8().constData(),
                                        static_cast<int>(payload.size()), payload.constData(), 1,
                                        retain, properties);
    mosquitto_property_free_all(&properties);
    if (rc != MOSQ_ERR_SUCCESS)
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartMs) {
        {
            std::lock_guard guard(lock_);
            if (acknowledged_.contains(mid))
                return true;
        }
        QThread::msleep(10);
    }
    return false;
}

std::optional<MqttMessage> MqttProbe::Await(const Match& match, int ms) {
    QElapsedTimer waited;
    waited.start();
    do {
        {
            std::lock_guard guard(lock_);
            for (const MqttMessage& message : received_)
                if (match(message))
                    return message;
        }
        QCoreApplication::processEvents();
        QThread::msleep(20);
    } while (waited.elapsed() < ms);
    return std::nullopt;
}

std::optional<MqttMessage> MqttProbe::Await(const QString& topic, const Match& match, int ms) {
    return Await([&](const MqttMessage& m) { return m.topic == topic && match(m); }, ms);
}

QList<MqttMessage> MqttProbe::Received() const {
    std::lock_guard guard(lock_);
    return received_;
}

void MqttProbe::Clear() {
    std::lock_guard guard(lock_);
    received_.clear();
}

void MqttProbe::OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                          const mosquitto_property* properties) {
    auto& probe = *static_cast<MqttProbe*>(self);
    MqttMessage m{QString::fromUtf8(message->topic),
                  QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                  message->retain,
                  {}};
    void* data = nullptr;
    uint16_t size = 0;
    if (mosquitto_property_read_binary(properties, MQTT_PROP_CORRELATION_DATA, &data, &size,
                                       false)) {
        m.correlation = QByteArray(static_cast<const char*>(data), size);
        free(data);
    }
    std::lock_guard guard(probe.lock_);
    probe.received_ << m;
}

void MqttProbe::OnPublish(mosquitto*, void* self, int mid) {
    auto& probe = *static_cast<MqttProbe*>(self);
    std::lock_guard guard(probe.lock_);
    probe.acknowledged_ << mid;
}

} // namespace qm::test
