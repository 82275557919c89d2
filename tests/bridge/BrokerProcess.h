// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A broker of the test's own: mosquitto on 127.0.0.1 at a free port, with a password file and
// an ACL, killed at the end (and on demand, to be started again on the same port); and a probe,
// a libmosquitto client that records what it receives and publishes what the test sends.
//
// Persistent, it keeps its sessions and retained messages across Stop and Start (not across
// Kill), as a lab's broker that is restarted does.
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
struct mqtt5__property;
typedef struct mqtt5__property mosquitto_property;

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
    enum class Store { None, Persistent };
    explicit TestBroker(Transport transport = Transport::Plain, Store store = Store::None);
    ~TestBroker();

    // Starts mosquitto (on the same port as before, after Kill or Stop) and waits until it
    // listens.
    bool Start();
    // SIGKILL: no goodbye to any client.
    void Kill();
    // SIGTERM: a persistent broker saves its sessions and retained messages.
    void Stop();
    int Port() const { return port_; }
    QString Url() const;
    QString CaFile() const { return folder_.filePath("ca.pem"); }
    QString OtherCaFile() const { return folder_.filePath("other-ca.pem"); }
    // Everything it logged since it was first started.
    QString Log();

private:
    QTemporaryDir folder_;
    QProcess process_;
    QString log_;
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
    QByteArray correlation; // MQTT 5 correlation data
};

struct ProbeOptions {
    const char* user = kReaderUser;
    const char* password = kReaderPassword;
    // Not empty: an MQTT 3.1.1 session under this client id that the broker keeps while the
    // probe is away, with what it missed meanwhile.
    QString persistentId;
};

class MqttProbe {
public:
    // Connects and subscribes to `filter`; Connected() tells whether it worked.
    MqttProbe(int port, const QString& filter, const ProbeOptions& options = {});
    ~MqttProbe();

    bool Connected() const;
    // QoS 1, waits for the broker's acknowledgement.
    bool Publish(const QString& topic, const QByteArray& payload, bool retain,
                 const QByteArray& correlation = {});
    // QoS 1, without waiting: a burst.
    bool Send(const QString& topic, const QByteArray& payload);

    using Match = std::function<bool(const MqttMessage&)>;
    // The first message received that matches, waiting up to `ms`; Qt's events go on meanwhile
    // (the bridge's process is read).
    std::optional<MqttMessage> Await(const Match& match, int ms);
    std::optional<MqttMessage> Await(const QString& topic, const Match& match, int ms);
    QList<MqttMessage> Received() const;
    void Clear();

private:
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message,
                          const mosquitto_property* properties);
    static void OnPublish(mosquitto*, void* self, int mid);

    mosquitto* mosq_ = nullptr;
    bool connected_ = false;
    mutable std::mutex lock_;
    QList<MqttMessage> received_; // lock_
    QList<int> acknowledged_;     // lock_
};

} // namespace qm::test
