// SPDX-License-Identifier: GPL-3.0-or-later
#include "DashboardServer.h"

#include "DashboardLogin.h"

#include "DashboardText.h"
#include "DeviceJson.h"
#include "HttpRequests.h"
#include "PageTexts.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QWebSocket>

namespace qm {
namespace {

using Status = QHttpServerResponse::StatusCode;
using Method = QHttpServerRequest::Method;

// Leads HTTP requests and page sockets to the session named by their cookie, and passes the lab's
// news on to the pages. A live session has two halves under one token, the entry in table_ and the
// UserSession in sessions_; OpenSession makes both and EndSession removes both. Messages from the
// users' connections and from the recorder meet in OnMessage, which writes the shared store_. What
// a user gets back is cut by session->Leaves, a bit mask for each device. After construction the
// owner calls Listen, which opens the port and only then starts the recorder.
constexpr int kExpireCheckMs = 10'000;
// 1440: the longest history a page may ask for, and what it gets when it names no length. The
// error text in History spells the number out, so the two change together.
constexpr int kDayMinutes = 24 * 60;

// A resource that does not open gives empty bytes, not an error.
QByteArray Resource(const char* name) {
    QFile file(QStringLiteral(":/dashboard/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Language(const QHttpServerRequest& request) {
    return PageLanguages::Code(request.query().queryItemValue(QStringLiteral("lang")));
}

// Called only when settings.recorder is set. The random client id keeps the recorder and the
// logins from pushing each other off the broker.
MqttSettings RecorderSettings(const DashboardSettings& settings) {
    MqttSettings mqtt = settings.mqtt;
    mqtt.credentials = settings.recorder;
    mqtt.clientId = QStringLiteral("qm7350-dashboard-") + QString::fromLatin1(RandomToken(9));
    return mqtt;
}

} // namespace

// table_ reads idleMs from the member settings_, which is declared before it and so already built;
// the parameter has been moved from by then. Changing the order of the members would break this.
DashboardServer::DashboardServer(DashboardSettings settings, const PageLanguages& languages,
                                 QObject* parent)
    : QObject(parent), settings_(std::move(settings)), languages_(languages),
      table_(settings_.idleMs) {
    AddRoutes();
    connect(&http_, &QAbstractHttpServer::newWebSocketConnection, this,
            &DashboardServer::OnWebSocket);
    expire_.setInterval(kExpireCheckMs);
    connect(&expire_, &QTimer::timeout, this, &DashboardServer::ExpireSessions);
    expire_.start();
    if (!settings_.recorder)
        return;
    // Only built and connected here. Start waits for Listen, which leaves the owner time to
    // connect to log and failed.
    recorder_ = std::make_unique<LabRecorder>(RecorderSettings(settings_), settings_.prefix);
    connect(recorder_.get(), &LabRecorder::message, this, &DashboardServer::OnMessage);
    connect(recorder_.get(), &LabRecorder::log, this, &DashboardServer::log);
    connect(recorder_.get(), &LabRecorder::refused, this, &DashboardServer::failed);
}

// Defined here and not in the header, because destroying logins_ needs the complete Login type
// from DashboardLogin.h.
DashboardServer::~DashboardServer() = default;

QString DashboardServer::Listen() {
    // The certificate must be in place before listen, or the port would open as plain HTTP.
    if (settings_.tls)
        http_.sslSetup(*settings_.tls);
    port_ = http_.listen(settings_.http.host, static_cast<quint16>(settings_.http.port));
    // listen gives the port really opened, or 0 on failure. Returning here leaves the recorder
    // unstarted, so a server without a port opens no broker connection.
    if (port_ == 0)
        return DashboardText::tr("адрес %1 порт %2 не открывается для HTTP")
            .arg(settings_.http.host.toString())
            .arg(settings_.http.port);
    if (recorder_)
        recorder_->Start();
    return {};
}

// --- Routes ----------------------------------------------------------------------------------

void DashboardServer::AddRoutes() {
    AddPageRoutes();
    AddApiRoutes();
    http_.setMissingHandler([](const QHttpServerRequest&, QHttpServerResponder&& responder) {
        ErrorAnswer(QStringLiteral("not found"), Status::NotFound).write(std::move(responder));
    });
}

void DashboardServer::AddPageRoutes() {
    static const std::pair<const char*, std::pair<const char*, const char*>> kFiles[] = {
        {"/", {"index.html", "text/html; charset=utf-8"}},
        {"/app.js", {"app.js", "text/javascript; charset=utf-8"}},
        {"/app.css", {"app.css", "text/css; charset=utf-8"}},
        {"/chart.js", {"chart.js", "text/javascript; charset=utf-8"}},
    };
    for (const auto& [path, file] : kFiles) {
        // Read once at start and held by the route's lambda; requests share these bytes and open
        // no file.
        const QByteArray bytes = Resource(file.first);
        const QByteArray type = file.second;
        http_.route(QLatin1String(path), Method::Get,
                    [bytes, type] { return PageFileAnswer(bytes, type); });
    }
    http_.route("/texts", Method::Get, [this](const QHttpServerRequest& request) {
        return JsonAnswer(PageTextsJson(languages_, Language(request)));
    });
    // This route takes the responder instead of returning an answer, since the answer is known
    // only when the broker has spoken.
    http_.route("/login", Method::Post,
                [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                    BeginLogin(request, std::move(responder));
                });
    // The WebSocket's path: Qt's server upgrades a request only when a route takes it; the
    // socket then comes as newWebSocketConnection, and OnWebSocket checks it.
    http_.route("/live", Method::Get, [](const QHttpServerRequest&, QHttpServerResponder&&) {});
    http_.route("/logout", Method::Post,
                [this](const QHttpServerRequest& request) { return Logout(request); });
}

void DashboardServer::AddApiRoutes() {
    http_.route("/api/session", Method::Get, [this](const QHttpServerRequest& request) {
        const QByteArray token = CookieValue(request.value("cookie"), kSessionCookie);
        // A hit here means table_ has just accepted the token, and nothing runs in between, so the
        // result of Peek below is used without a null check.
        UserSession* session = SessionOfToken(token);
        if (!session)
            return ErrorAnswer(QStringLiteral("no session"), Status::Unauthorized);
        return JsonAnswer(
            {{"user", session->User()}, {"csrf", QString::fromLatin1(table_.Peek(token)->csrf)}});
    });
    http_.route("/api/devices", Method::Get,
                [this](const QHttpServerRequest& request) { return Devices(request); });
    http_.route("/api/devices/<arg>/history", Method::Get,
                [this](const QString& id, const QHttpServerRequest& request) {
                    return History(id, request);
                });
    http_.route("/api/devices/<arg>/command", Method::Post,
                [this](const QString& id, const QHttpServerRequest& request) {
                    return Command(id, request);
                });
}

// --- Sessions --------------------------------------------------------------------------------

UserSession* DashboardServer::SessionOfToken(const QByteArray& token) {
    // Both halves must know the token: table_ decides whether it still holds at this moment,
    // sessions_ has the object. A null result stands for a missing cookie, an unknown token and an
    // ended session alike.
    if (token.isEmpty() || !table_.Use(token, QDateTime::currentMSecsSinceEpoch()))
        return nullptr;
    const auto it = sessions_.find(token);
    return it == sessions_.end() ? nullptr : it->second.get();
}

UserSession* DashboardServer::SessionOf(const QHttpServerRequest& request) {
    return SessionOfToken(CookieValue(request.value("cookie"), kSessionCookie));
}

// The cookie alone proves little, as a browser attaches it by itself. The request must also carry
// the secret that /login and /api/session give out, and come from this server's own origin.
bool DashboardServer::CsrfHolds(const QHttpServerRequest& request, const QByteArray& token) {
    const SessionEntry* entry = table_.Use(token, QDateTime::currentMSecsSinceEpoch());
    return entry && SameSecret(request.value("x-csrf-token"), entry->csrf) &&
           SameOrigin(request.value("origin"), request.value("host"), settings_.tls.has_value());
}

// Reached from a logout, from the idle check and from the broker's ending of a user. A second call
// for the same token stops at the lookup, as when `ended` still arrives after a logout. `why` goes
// to the log only.
void DashboardServer::EndSession(const QByteArray& token, const QString& why) {
    table_.Close(token);
    const auto it = sessions_.find(token);
    if (it == sessions_.end())
        return;
    // Released before the erase, which would otherwise destroy the session on the spot.
    UserSession* session = it->second.release();
    sessions_.erase(it);
    emit log(DashboardText::tr("сеанс пользователя %1 завершён: %2").arg(session->User(), why));
    session->Pages().CloseAll();
    session->deleteLater(); // it may be the one that told
}

void DashboardServer::ExpireSessions() {
    // Runs every 10 s, so a session's broker connection and pages can outlast the idle limit by
    // about that long.
    for (const QByteArray& token : table_.Expire(QDateTime::currentMSecsSinceEpoch()))
        EndSession(token, DashboardText::tr("время простоя истекло"));
}

QHttpServerResponse DashboardServer::Logout(const QHttpServerRequest& request) {
    const QByteArray token = CookieValue(request.value("cookie"), kSessionCookie);
    if (!SessionOfToken(token))
        return ErrorAnswer(QStringLiteral("no session"), Status::Unauthorized);
    // Needs a live session first, because the secret to compare with is in its table entry.
    // Without this check another site's page could log the user out.
    if (!CsrfHolds(request, token))
        return ErrorAnswer(QStringLiteral("CSRF token missing or wrong"), Status::Forbidden);
    EndSession(token, DashboardText::tr("выход"));
    QHttpServerResponse response = JsonAnswer({{"ok", true}});
    response.addHeader("Set-Cookie", SessionCookie({}, settings_.tls.has_value()));
    return response;
}

// --- The API ---------------------------------------------------------------------------------

QHttpServerResponse DashboardServer::Devices(const QHttpServerRequest& request) {
    UserSession* session = SessionOf(request);
    if (!session)
        return ErrorAnswer(QStringLiteral("no session"), Status::Unauthorized);
    QJsonArray devices;
    // A device that the session lists but the store has no record of is left out.
    for (const QString& id : session->Devices())
        if (const LabDevice* device = store_.Device(id))
            devices.append(ApiDeviceJson(*device, session->Leaves(id)));
    // The top level is an array, while the other handlers give JsonAnswer an object; so this
    // answer is built by hand and has to add the common headers itself.
    QHttpServerResponse response("application/json", QJsonDocument(devices).toJson());
    AddCommonHeaders(response);
    return response;
}

QHttpServerResponse DashboardServer::History(const QString& id, const QHttpServerRequest& request) {
    UserSession* session = SessionOf(request);
    if (!session)
        return ErrorAnswer(QStringLiteral("no session"), Status::Unauthorized);
    // A device hidden from this user gets the same 404 as one that does not exist, so the answer
    // does not tell them apart.
    const LabDevice* device = session->Leaves(id) ? store_.Device(id) : nullptr;
    if (!device)
        return ErrorAnswer(QStringLiteral("no such device"), Status::NotFound);
    const QString text = request.query().queryItemValue(QStringLiteral("minutes"));
    // ok starts true only without the parameter, which then means 1440. "90" gives 90; "abc" makes
    // toInt clear ok; "0" and "1441" fail the range.
    bool ok = text.isEmpty();
    const int minutes = ok ? kDayMinutes : text.toInt(&ok);
    if (!ok || minutes < 1 || minutes > kDayMinutes)
        return ErrorAnswer(QStringLiteral("minutes: a whole number from 1 to 1440"),
                           Status::BadRequest);
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - qint64(minutes) * 60'000;
    return JsonAnswer(HistoryJson(*device, session->Leaves(id), since));
}

QHttpServerResponse DashboardServer::Command(const QString& id, const QHttpServerRequest& request) {
    // The checks go from who asks to what is asked: session, CSRF, device, command, permission,
    // value. Nothing is sent to the broker before all of them pass.
    const QByteArray token = CookieValue(request.value("cookie"), kSessionCookie);
    UserSession* session = SessionOfToken(token);
    if (!session)
        return ErrorAnswer(QStringLiteral("no session"), Status::Unauthorized);
    if (!CsrfHolds(request, token))
        return ErrorAnswer(QStringLiteral("CSRF token missing or wrong"), Status::Forbidden);
    // A body that is too large or is no JSON object becomes an empty object. It then has no
    // "value" string, so for a known device it ends as 400 below.
    const QJsonObject body = request.body().size() <= kLargestForm
                                 ? QJsonDocument::fromJson(request.body()).object()
                                 : QJsonObject();
    const QString language = PageLanguages::Code(body["lang"].toString());
    const PageLanguages::Scope scope(languages_, language);
    const std::optional<PageCommand> command = PageCommandOf(body["command"].toString());
    const LabDevice* device = session->Leaves(id) ? store_.Device(id) : nullptr;
    if (!device)
        return ErrorAnswer(DashboardText::tr("термостат %1 не известен").arg(id), Status::NotFound);
    if (!command || !body["value"].isString())
        return ErrorAnswer(DashboardText::tr("неизвестная команда"), Status::BadRequest);
    // Only a known denial stops the command. Unknown goes through, and the broker decides.
    if (session->PermissionsOf(id)[static_cast<int>(*command)] == Permission::Denied)
        return ErrorAnswer(DashboardText::tr("брокер не разрешает этому пользователю эту команду"),
                           Status::Forbidden);
    // Null until the device's first status report; ReadPageRequest is then called without a state.
    const LabState* state = device->state ? &*device->state : nullptr;
    const PageRequest read =
        ReadPageRequest(*command, body["value"].toString(), QLocale(language), state);
    if (!read.error.isEmpty())
        return ErrorAnswer(read.error, Status::BadRequest);
    // Taken after the checks, so a refused request uses up no number; a failed Send does leave a
    // gap. The 202 says only that Send reported no error, not that the thermostat obeyed.
    const int requestId = nextRequest_++;
    const QString error = session->Send(*command, id, read.payload, requestId, language);
    if (!error.isEmpty())
        return ErrorAnswer(error, Status::ServiceUnavailable);
    return JsonAnswer({{"request", requestId}}, Status::Accepted);
}

// --- The lab ---------------------------------------------------------------------------------

void DashboardServer::OnMessage(const QString& id, unsigned leaf, const QByteArray& payload) {
    // All connections feed this one store, so Take decides whether the pages hear of a message at
    // all: on None they get nothing.
    const LabStore::Change change = store_.Take(id, leaf, payload, QDateTime::currentDateTimeUtc());
    if (change == LabStore::Change::None)
        return;
    // Built once for all sessions. It relies on Take having put the new alert at the back of the
    // list.
    const QJsonObject alert =
        change == LabStore::Change::Alert
            ? QJsonObject{{"type", "alert"}, {"alert", AlertJson(store_.Alerts().back())}}
            : QJsonObject();
    // Each session is filtered by its own mask: any leaf of the device is enough for a device
    // change, an alert needs kLeafAlert. No call in this loop may end a session, since EndSession
    // erases from the map being walked.
    for (const auto& [token, session] : sessions_) {
        const unsigned leaves = session->Leaves(id);
        if (change == LabStore::Change::Device && leaves)
            session->Pages().DeviceChanged(id);
        else if (change == LabStore::Change::Alert && (leaves & kLeafAlert))
            session->Pages().SendToAll(alert);
    }
}

QJsonObject DashboardServer::Hello(UserSession& session) const {
    QJsonArray tiles;
    for (const QString& id : session.Devices())
        tiles.append(session.Tile(id));
    QJsonArray alerts;
    // The same test as in OnMessage, so a page that has just opened shows the alerts it would have
    // received live.
    for (const LabAlertEntry& entry : store_.Alerts())
        if (session.Leaves(entry.id) & kLeafAlert)
            alerts.append(AlertJson(entry));
    return {
        {"type", "hello"},
        {"user", session.User()},
        {"now", static_cast<double>(ServerNowMs())},
        {"broker",
         QJsonObject{{"up", session.BrokerUp()},
                     {"since", static_cast<double>(session.BrokerSince().toMSecsSinceEpoch())}}},
        {"tiles", tiles},
        {"alerts", alerts}};
}

// A page's WebSocket belongs to the session of its cookie, and only when the browser says it
// comes from this server's own page.
void DashboardServer::OnWebSocket() {
    // One signal may stand for several waiting sockets, so the queue is emptied each time.
    while (http_.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = http_.nextPendingWebSocketConnection();
        const QNetworkRequest request = socket->request();
        const QByteArray token = CookieValue(request.rawHeader("Cookie"), kSessionCookie);
        UserSession* session = SessionOfToken(token);
        const bool sameOrigin = SameOrigin(socket->origin().toUtf8(), request.rawHeader("Host"),
                                           settings_.tls.has_value());
        // The upgrade is already done, so a refusal can no longer be an HTTP status and goes out
        // as a WebSocket close code.
        if (!session || !sameOrigin) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          sameOrigin ? QStringLiteral("no session")
                                     : QStringLiteral("foreign origin"));
            socket.release()->deleteLater();
            continue;
        }
        // The snapshot is handed over together with the socket, so a new page starts from the
        // whole present state and needs no earlier messages.
        session->Pages().Add(std::move(socket), Hello(*session));
    }
}

} // namespace qm
