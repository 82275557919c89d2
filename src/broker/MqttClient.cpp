// SPDX-License-Identifier: GPL-3.0-or-later
#include "MqttClient.h"

#include "BrokerText.h"

#include <QFile>
#include <QMetaObject>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

namespace qm {
namespace {

// Keeps an MQTT 5 connection going on a thread of its own and hands what happens there to the
// owner's thread. Run alternates Pause and Attempt until a stop; Attempt connects, then Connection
// drives the library's loop, inside which the connection's call-backs fire. They use Post to queue
// the Take methods and the signals, so connected_ and pendingAcks_ stay with the owner's thread.
// The two threads share client, stop and ended under one lock, and qos1Pending as an atomic. The
// thread must have ended before its Network block is deleted, which Stop sees to.
constexpr int kLoopWaitMs = 500; // how long the loop may sleep: also how soon it sees a stop
// With 500 / 5 = 100 ms a turn, the goodbye takes about a second at most, which fits into
// kStopWaitMs.
constexpr int kDisconnectLoops = 10;

// mosquitto_lib_init is not thread-safe, so clients made on different threads must share one call.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// libmosquitto makes the OpenSSL state its TLS connections share on the first one, on a global
// without a lock: the first TLS connection of the process is made alone.
std::mutex firstTlsLock;
std::atomic<bool> firstTlsMade{false};

int Connect(mosquitto* mosq, const MqttSettings& settings) {
    const auto connect = [&] {
        return mosquitto_connect_bind_v5(mosq, settings.broker.host.toUtf8().constData(),
                                         settings.broker.port, settings.keepAliveSeconds, nullptr,
                                         nullptr);
    };
    // Plain connections never take the lock, and TLS ones stop taking it once the first attempt
    // has returned.
    if (!settings.broker.tls || firstTlsMade)
        return connect();
    std::lock_guard guard(firstTlsLock);
    const int rc = connect();
    firstTlsMade = true;
    return rc;
}

// Read at once after the call that failed: errno is the call's.
QString ErrorText(int rc) {
    return QString::fromLocal8Bit(rc == MOSQ_ERR_ERRNO ? std::strerror(errno)
                                                       : mosquitto_strerror(rc));
}

} // namespace

// What the network thread works on.
struct MqttClient::Network {
    explicit Network(MqttSettings s) : settings(std::move(s)) {}
    ~Network() {
        if (mosq)
            mosquitto_destroy(mosq);
    }

    // Runs `take` on the client's thread, if the client is still there.
    void Post(std::function<void(MqttClient&)> take) {
        // Stop clears client under this lock, so the object still exists while the call is queued.
        // Qt drops calls still queued for an object when it is destroyed.
        std::lock_guard guard(lock);
        if (MqttClient* c = client)
            QMetaObject::invokeMethod(
                c, [c, take = std::move(take)] { take(*c); }, Qt::QueuedConnection);
    }
    bool StopRequested() {
        std::lock_guard guard(lock);
        return stop;
    }

    void Configure(QString* error);
    void Subscribe(mosquitto* m);
    void Run();
    bool Pause(int ms);
    void Attempt();
    int Connection();
    void Fail(MqttFailure::Kind kind, const QString& text);
    void FailAttempt(int rc);

    // libmosquitto's call-backs
    static void OnConnect(mosquitto* m, void* self, int reason, int, const mosquitto_property*);
    static void OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*);
    static void OnPublish(mosquitto*, void* self, int mid, int reasonCode,
                          const mosquitto_property*);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* m,
                          const mosquitto_property* properties);
    static void OnSubscribe(mosquitto*, void* self, int mid, int, const int*,
                            const mosquitto_property*);
    static void OnLog(mosquitto*, void* self, int level, const char* text);

    const MqttSettings settings;
    mosquitto* mosq = nullptr;
    // Raised on the owner's thread and read by OnPublish, which must not look into pendingAcks_
    // itself.
    std::atomic<int> qos1Pending{0};

    std::mutex lock;
    std::condition_variable wake;     // cuts a pause short
    std::condition_variable finished; // the thread has ended
    MqttClient* client = nullptr;     // lock
    bool stop = false;                // lock
    bool ended = false;               // lock
    QString loggedError;              // lock: libmosquitto's last error line

    // The network thread's own
    int attempt = 0;           // attempts since the last connection that lasted
    bool answered = false;     // the broker answered this attempt's CONNECT
    bool connectedNow = false; // and accepted it
    std::optional<std::chrono::steady_clock::time_point> connectedAt; // of this attempt
    // -1 matches no message id, so no answer passes for the fence before one is sent.
    int fenceMid = -1; // the last subscription of the connection
};

// --- Set-up ----------------------------------------------------------------------------------

MqttClient::MqttClient(MqttSettings settings, QObject* parent) : QObject(parent) {
    // Qt must know both types by name to carry them as signal arguments through queued
    // connections.
    qRegisterMetaType<MqttFailure>();
    qRegisterMetaType<MqttDelivery>();
    InitLibrary();
    network_ = new Network(std::move(settings));
    // No lock is needed yet: the network thread starts only in Start.
    network_->client = this;
    network_->Configure(&setupError_);
}

// Every option is set before the first connection; one that does not take is told.
void MqttClient::Network::Configure(QString* error) {
    // The session is a clean one, so the broker remembers no subscriptions and Subscribe makes
    // them on each connection. The last argument comes back as `self` in the call-backs.
    mosq = mosquitto_new(settings.clientId.toUtf8().constData(), true, this);
    if (!mosq) {
        *error = BrokerText::tr("клиент MQTT не создан: %1").arg(ErrorText(MOSQ_ERR_ERRNO));
        return;
    }
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // The loop is driven by hand, not by mosquitto_loop_start, so the library must be told that
    // other threads call it too.
    mosquitto_threaded_set(mosq, true);
    mosquitto_connect_v5_callback_set(mosq, &Network::OnConnect);
    mosquitto_disconnect_v5_callback_set(mosq, &Network::OnDisconnect);
    mosquitto_publish_v5_callback_set(mosq, &Network::OnPublish);
    mosquitto_message_v5_callback_set(mosq, &Network::OnMessage);
    mosquitto_subscribe_v5_callback_set(mosq, &Network::OnSubscribe);
    mosquitto_log_callback_set(mosq, &Network::OnLog);
    if (const std::optional<Credentials>& c = settings.credentials)
        mosquitto_username_pw_set(mosq, c->user.toUtf8().constData(),
                                  c->password.toUtf8().constData());
    if (!settings.willTopic.isEmpty())
        mosquitto_will_set(mosq, settings.willTopic.constData(),
                           static_cast<int>(settings.willPayload.size()),
                           settings.willPayload.constData(), 1, true);
    if (!settings.broker.tls)
        return;
    int rc = MOSQ_ERR_SUCCESS;
    // The CA file is opened here just to name an unreadable path in the error; libmosquitto gets
    // the path and reads the file itself.
    if (settings.caFile.isEmpty()) {
        rc = mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    } else if (!QFile(settings.caFile).open(QIODevice::ReadOnly)) {
        *error = BrokerText::tr("файл сертификатов --ca %1 не читается").arg(settings.caFile);
        return;
    } else {
        rc = mosquitto_tls_set(mosq, QFile::encodeName(settings.caFile).constData(), nullptr,
                               nullptr, nullptr, nullptr);
    }
    if (rc != MOSQ_ERR_SUCCESS)
        *error = BrokerText::tr("TLS не настроен: %1").arg(ErrorText(rc));
}

MqttClient::~MqttClient() {
    Stop();
    delete network_;
}

void MqttClient::Start() {
    if (!setupError_.isEmpty() || thread_.joinable())
        return;
    // The lambda holds the block, not the client, so a thread left behind by Stop does not reach
    // into a destroyed object.
    thread_ = std::thread([network = network_] { network->Run(); });
}

void MqttClient::Stop() {
    // Comes before the check of the thread, so Publish refuses from here on in either case.
    connected_ = false;
    if (!thread_.joinable())
        return;
    std::unique_lock lock(network_->lock);
    network_->stop = true;
    // Set together with stop under one lock: from here on the thread can queue nothing more for
    // this object.
    network_->client = nullptr;
    network_->wake.notify_all();
    // The wait releases the lock, which Run needs to set ended. The predicate also covers a thread
    // that ended earlier.
    const bool ended = network_->finished.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                                                   [this] { return network_->ended; });
    lock.unlock();
    if (ended) {
        thread_.join();
        return;
    }
    thread_.detach(); // it keeps its block
    // The detached thread may still use the block, so the pointer is given up; the destructor's
    // delete then does nothing.
    network_ = nullptr;
}

bool MqttClient::Publish(const QByteArray& topic, const QByteArray& payload, int qos, bool retain,
                         int* sentMid, const QByteArray& correlation) {
    if (!connected_)
        return false;
    mosquitto_property* properties = nullptr;
    if (!correlation.isEmpty())
        mosquitto_property_add_binary(&properties, MQTT_PROP_CORRELATION_DATA,
                                      correlation.constData(),
                                      static_cast<std::uint16_t>(correlation.size()));
    int mid = 0;
    // Counted before the call: the network thread may see the acknowledgement before
    // mosquitto_publish_v5 returns, and OnPublish passes nothing on while the count is 0.
    if (qos > 0)
        ++network_->qos1Pending;
    const int rc = mosquitto_publish_v5(network_->mosq, &mid, topic.constData(),
                                        static_cast<int>(payload.size()), payload.constData(), qos,
                                        retain, properties);
    // The property list stays the caller's whether or not the message was taken, so it is freed on
    // both paths.
    mosquitto_property_free_all(&properties);
    // Registering the id after the call is early enough: TakeAck is queued to this same thread and
    // cannot run before Publish returns.
    if (qos > 0 && rc == MOSQ_ERR_SUCCESS)
        pendingAcks_.insert(mid);
    else if (qos > 0)
        --network_->qos1Pending;
    if (sentMid)
        *sentMid = mid;
    return rc == MOSQ_ERR_SUCCESS;
}

// --- The network thread ----------------------------------------------------------------------

void MqttClient::Network::Run() {
    while (Pause(ReconnectPauseMs(attempt))) {
        // Raised first, so that Fail announces the pause that follows: the first failed attempt
        // reports ReconnectPauseMs(1), which is what Run then waits.
        ++attempt;
        Attempt();
    }
    std::lock_guard guard(lock);
    ended = true;
    finished.notify_all();
}

// False when a stop came instead.
bool MqttClient::Network::Pause(int ms) {
    std::unique_lock guard(lock);
    // The predicate is checked before sleeping, so a stop that came during the attempt is not
    // missed.
    wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stop; });
    return !stop;
}

void MqttClient::Network::Attempt() {
    // Both belong to one attempt and must be cleared before the loop can run OnConnect.
    answered = false;
    connectedAt.reset();
    // Success here means only that CONNECT is on its way; the broker's answer arrives in the loop.
    int rc = Connect(mosq, settings);
    if (rc == MOSQ_ERR_SUCCESS) {
        rc = Connection();
        // Set only when the broker accepted, so refused and unanswered attempts keep adding to the
        // count.
        if (connectedAt) {
            const auto lasted = std::chrono::steady_clock::now() - *connectedAt;
            attempt = AttemptAfterConnection(
                attempt, std::chrono::duration_cast<std::chrono::milliseconds>(lasted).count(),
                settings.keepAliveSeconds);
        }
        // A connection lost before any answer goes on to FailAttempt, because OnDisconnect is
        // silent about one that was never accepted.
        if (rc == MOSQ_ERR_SUCCESS || answered)
            return; // stopped, or lost or refused (told by the call-backs)
    }
    FailAttempt(rc);
}

// The loop of one connection: its error, or success when stopped. A stop ends it with a clean
// DISCONNECT, so the broker sends no last will.
int MqttClient::Network::Connection() {
    int rc = MOSQ_ERR_SUCCESS;
    // The call-backs run inside this call, on this thread, so the fields they share with Attempt
    // need no lock.
    while (rc == MOSQ_ERR_SUCCESS && !StopRequested())
        rc = mosquitto_loop(mosq, kLoopWaitMs, 1);
    if (rc != MOSQ_ERR_SUCCESS)
        return rc;
    mosquitto_disconnect(mosq);
    // Further turns let the DISCONNECT go out; the loop reports an error once the connection is
    // closed, which ends the wait early.
    for (int i = 0;
         i < kDisconnectLoops && mosquitto_loop(mosq, kLoopWaitMs / 5, 1) == MOSQ_ERR_SUCCESS;
         ++i) {
    }
    return MOSQ_ERR_SUCCESS;
}

void MqttClient::Network::FailAttempt(int rc) {
    // Taken before anything else, since later calls may change errno.
    const QString text = ErrorText(rc);
    if (rc == MOSQ_ERR_EAI) {
        Fail(MqttFailure::Kind::HostNotFound, BrokerText::tr("имя не найдено"));
        return;
    }
    if (rc != MOSQ_ERR_TLS) {
        Fail(MqttFailure::Kind::Unreachable, text);
        return;
    }
    QString logged;
    {
        std::lock_guard guard(lock);
        // MOSQ_ERR_TLS alone does not say what went wrong; the line kept by OnLog may. It is
        // emptied here so that a later failure cannot show an old reason.
        logged = std::exchange(loggedError, QString());
    }
    Fail(MqttFailure::Kind::Tls, logged.isEmpty() ? text : logged);
}

void MqttClient::Network::Fail(MqttFailure::Kind kind, const QString& text) {
    const MqttFailure failure{kind, text, ReconnectPauseMs(attempt)};
    Post([failure](MqttClient& c) { emit c.attemptFailed(failure); });
}

void MqttClient::Network::OnConnect(mosquitto* m, void* self, int reason, int,
                                    const mosquitto_property*) {
    Network& n = *static_cast<Network*>(self);
    n.answered = true;
    // Told here and nowhere else: answered keeps Attempt from reporting it again, and
    // connectedNow, still false, keeps OnDisconnect quiet.
    if (reason != 0) {
        n.Fail(MqttFailure::Kind::Refused, QString::fromUtf8(mosquitto_reason_string(reason)));
        return;
    }
    n.connectedNow = true;
    n.connectedAt = std::chrono::steady_clock::now();
    // Queued before subscribing, so the owner sees connected before any message or subscribed.
    n.Post([](MqttClient& c) { c.TakeConnected(); });
    n.Subscribe(m);
}

// The broker answers subscriptions in order and sends a subscription's retained messages before
// its answer comes to the next one: the last one, made again without retained messages, fences
// them all in.
void MqttClient::Network::Subscribe(mosquitto* m) {
    fenceMid = -1;
    int options = 0;
    QByteArray last;
    // Remembers the filter and its options, because the fence must repeat exactly the last
    // subscription made.
    const auto subscribe = [&](const QByteArray& filter, int withOptions) {
        mosquitto_subscribe_v5(m, nullptr, filter.constData(), 1, withOptions, nullptr);
        last = filter;
        options = withOptions;
    };
    for (const QByteArray& filter : settings.subscriptions)
        subscribe(filter, MQTT_SUB_OPT_RETAIN_AS_PUBLISHED);
    for (const QByteArray& filter : settings.watched)
        subscribe(filter, 0);
    // With no filters there is no answer to wait for, so subscribed is told at once.
    if (last.isEmpty()) {
        Post([](MqttClient& c) { emit c.subscribed(); });
        return;
    }
    // For filters a and b the broker gets a, b and b again. The repeat replaces the subscription,
    // so it must carry the same options, or retained flags would change on live messages.
    // SEND_RETAIN_NEW keeps the stored messages from coming twice, as b already exists.
    mosquitto_subscribe_v5(m, &fenceMid, last.constData(), 1,
                           options | MQTT_SUB_OPT_SEND_RETAIN_NEW, nullptr);
}

void MqttClient::Network::OnSubscribe(mosquitto*, void* self, int mid, int, const int*,
                                      const mosquitto_property*) {
    Network& n = *static_cast<Network*>(self);
    // fenceMid was written on this same thread, so it is in place before the answer can be read.
    if (mid == n.fenceMid)
        n.Post([](MqttClient& c) { emit c.subscribed(); });
}

void MqttClient::Network::OnDisconnect(mosquitto*, void* self, int rc, const mosquitto_property*) {
    Network& n = *static_cast<Network*>(self);
    if (!n.connectedNow)
        return;
    n.connectedNow = false;
    // This value is an MQTT reason code, not a library error, so ErrorText would not name it
    // properly.
    const bool takenOver = rc == MQTT_RC_SESSION_TAKEN_OVER;
    const QString reason =
        takenOver ? QString::fromUtf8(mosquitto_reason_string(rc)) : ErrorText(rc);
    // Both signals go out in one queued call, so nothing from the network thread comes between
    // them.
    n.Post([reason, takenOver](MqttClient& c) {
        if (takenOver)
            emit c.takenOver();
        c.TakeLost(reason);
    });
}

void MqttClient::Network::OnPublish(mosquitto*, void* self, int mid, int reasonCode,
                                    const mosquitto_property*) {
    Network& n = *static_cast<Network*>(self);
    // QoS 0 messages end up here too once sent. With nothing pending they cost no queued call;
    // otherwise TakeAck sorts them out by id.
    if (n.qos1Pending.load() > 0)
        n.Post([mid, reasonCode](MqttClient& c) { c.TakeAck(mid, reasonCode); });
}

void MqttClient::Network::OnMessage(mosquitto*, void* self, const mosquitto_message* m,
                                    const mosquitto_property* properties) {
    // Topic and payload are copied, as the library frees its message after the call-back.
    MqttDelivery message{QString::fromUtf8(m->topic),
                         QByteArray(static_cast<const char*>(m->payload), m->payloadlen),
                         m->retain,
                         {}};
    void* data = nullptr;
    std::uint16_t size = 0;
    // The call hands out an allocated copy of the data, which must be freed here.
    if (mosquitto_property_read_binary(properties, MQTT_PROP_CORRELATION_DATA, &data, &size,
                                       false)) {
        message.correlation = QByteArray(static_cast<const char*>(data), size);
        std::free(data);
    }
    static_cast<Network*>(self)->Post([message](MqttClient& c) {
        // Each message goes out through both signals; a receiver connected to both handles it
        // twice.
        emit c.messageReceived(message.topic, message.payload, message.retained);
        emit c.delivered(message);
    });
}

void MqttClient::Network::OnLog(mosquitto*, void* self, int level, const char* text) {
    if (level != MOSQ_LOG_ERR)
        return;
    Network& n = *static_cast<Network*>(self);
    // The log call-back runs on whichever thread is inside the library, the one calling Publish
    // included.
    std::lock_guard guard(n.lock);
    n.loggedError = QString::fromUtf8(text);
}

// --- Back on the owner's thread --------------------------------------------------------------

void MqttClient::TakeConnected() {
    // Set before the signal, so that a slot can publish at once.
    connected_ = true;
    emit connected();
}

// What was not acknowledged stays pending: libmosquitto sends it again on the next connection,
// and its acknowledgement is told then.
void MqttClient::TakeLost(const QString& reason) {
    connected_ = false;
    emit connectionLost(reason);
    // Emitted although pendingAcks_ may still hold ids, so Drained() can be false in the slot.
    emit drained();
}

void MqttClient::TakeAck(int mid, int reasonCode) {
    // Drops ids that were never registered, such as those of QoS 0 messages.
    if (!pendingAcks_.remove(mid))
        return;
    --network_->qos1Pending;
    emit acknowledged(mid, reasonCode);
    // Checked after acknowledged was emitted: a slot that publishes another QoS 1 message there
    // puts drained off.
    if (pendingAcks_.isEmpty())
        emit drained();
}

} // namespace qm
