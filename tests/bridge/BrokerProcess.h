// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A broker of the test's own: mosquitto on 127.0.0.1 at a free port, with a password file and
// an ACL, killed at the end (and on demand, to be started again on the same port); and a probe,
// a libmosquitto client that records what it receives and publishes what the test sends.
//
// With TLS it listens for mqtts only, with a certificate for "localhost" signed by a CA of its
// own (CaFile()); OtherCaFile() is a CA that signed nothing of it.
//
// Users: "bridge" may publish and subscribe under qm7350/; "reader" reads qm7350/ and writes
// only the command topics; "viewer" only reads qm7350/.
//
// Threads: TestBroker on the test's thread. MqttProbe's messages come on libmosquitto's thread
// and are kept under its lock; every public call is the test's.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <mutex>
#include <optional>

struct mosquitto;
struct mosquitto_message;

namespace qm::test {

inline constexpr const char* kBridgeUser = "bridge";
inline constexpr const char* kBridgePassword = "bridge-s3cret";
inline constexpr const char* kReaderUser = "reader";
inline constexpr const char* kReaderPassword = "reader-s3cret";
inline constexpr const char* kViewerUser = "viewer";
inline constexpr const char* kViewerPassword = "viewer-s3cret";

class TestBroker {
public:
    enum class Transport { Plain, Tls };
    explicit TestBroker(Transport transport = Transport::Plain);
    ~TestBroker();

    // Starts mosquitto (on the same port as before, after Kill) and waits until it listens.
    bool Start();
    // SIGKILL: no goodbye to any client.
    void Kill();
    int Port() const { return port_; }
    QString Url() const;
    QString CaFile() const { return folder_.filePath("ca.pem"); }
    QString OtherCaFile() const { return folder_.filePath("other-ca.pem"); }
    QString Log();

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    Transport transport_;
};

// In `folder`, made with openssl: a CA (ca.pem, ca.key), another CA that signs nothing
// (other-ca.pem), and a server's certificate for "localhost" signed by the first (broker.pem,
// broker.key; EC keys without a passphrase).
bool MakeCertificates(const QString& folder);

struct MqttMessage {
    QString topic;
    QByteArray payload;
    bool retained = false;
};

class MqttProbe {
public:
    // Connects as the reader and subscribes to `filter`; Connected() tells whether it worked.
    MqttProbe(int port, const QString& filter);
    ~MqttProbe();

    bool Connected() const;
    // QoS 1, waits for the broker's acknowledgement.
    bool Publish(const QString& topic, const QByteArray& payload, bool retain);

    using Match = std::function<bool(const MqttMessage&)>;
    // The first message received that matches, waiting up to `ms`; Qt's events go on meanwhile
    // (the bridge's process is read).
    std::optional<MqttMessage> Await(const Match& match, int ms);
    std::optional<MqttMessage> Await(const QString& topic, const Match& match, int ms);
    QList<MqttMessage> Received() const;
    void Clear();

private:
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);
    static void OnPublish(mosquitto*, void* self, int mid);

    mosquitto* mosq_ = nullptr;
    bool connected_ = false;
    mutable std::mutex lock_;
    QList<MqttMessage> received_; // lock_
    QList<int> acknowledged_;     // lock_
};

} // namespace qm::test
