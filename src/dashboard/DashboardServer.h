// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dashboard's web server: the page (built into the program), the login with the broker's
// own users, the JSON API and the pages' WebSockets, on Qt's HTTP server. Each login is a
// UserSession with the user's own broker connection; all of them, and the server's own reader
// account when it has one (LabRecorder), feed one LabStore, and each page sees the part its
// user's connection was given.
//
//   GET  /                 the page (with /app.js, /app.css)
//   GET  /texts?lang=de    the page's texts in a language
//   POST /login            user, password (form): a session cookie, or 401
//   POST /logout           ends the session (CSRF token)
//   GET  /api/session      {user, csrf}
//   GET  /api/devices      [{id, identity, online, temperature, setpoint, running, alarm, updated}]
//   GET  /api/devices/ID/history?minutes=N
//   POST /api/devices/ID/command   {command, value, lang} with X-CSRF-Token: 202 {request}
//   WebSocket /live        the live page: "hello", then "tiles", "alert", "broker", "result"
// Without a session every /api/ request answers 401.
//
// Threads: the owner's only (the one of the QCoreApplication).

#include "DashboardArguments.h"
#include "LabRecorder.h"
#include "LabStore.h"
#include "LoginThrottle.h"
#include "MqttClient.h"
#include "PageLanguages.h"
#include "SessionTable.h"
#include "UserSession.h"

#include <QHttpServer>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

namespace qm {

struct DashboardSettings {
    MqttSettings mqtt; // the broker and TLS; each login adds its user
    // The server's own reader account (--credentials): the history is kept whether anybody is
    // logged in. Without it the lab is heard only while someone is.
    std::optional<Credentials> recorder;
    QString prefix = QStringLiteral("qm7350");
    HttpAddress http;
    std::optional<QSslConfiguration> tls; // HTTPS with --tls-cert and --tls-key
    qint64 idleMs = SessionTable::kDefaultIdleMs;
    int loginWaitMs = 15'000; // for the broker's answer to a login
};

class DashboardServer : public QObject {
    Q_OBJECT
public:
    DashboardServer(DashboardSettings settings, const PageLanguages& languages,
                    QObject* parent = nullptr);
    ~DashboardServer() override;

    // Starts listening, then the recorder: an error for the operator, empty when it listens.
    QString Listen();
    quint16 Port() const { return port_; }

signals:
    void log(const QString& line);
    // The server cannot go on (the broker refused its own account): the exit code.
    void failed(int exitCode);

private:
    struct Login;

    void AddRoutes();
    void AddPageRoutes();
    void AddApiRoutes();
    QHttpServerResponse Devices(const QHttpServerRequest& request);
    QHttpServerResponse History(const QString& id, const QHttpServerRequest& request);
    QHttpServerResponse Command(const QString& id, const QHttpServerRequest& request);
    QHttpServerResponse Logout(const QHttpServerRequest& request);
    void BeginLogin(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    void FinishLogin(int id, bool ok, const MqttFailure& failure);
    void OpenSession(std::unique_ptr<UserSession> session, Login& login);

    UserSession* SessionOf(const QHttpServerRequest& request);
    UserSession* SessionOfToken(const QByteArray& token);
    bool CsrfHolds(const QHttpServerRequest& request, const QByteArray& token);
    void EndSession(const QByteArray& token, const QString& why);
    void ExpireSessions();

    void OnMessage(const QString& id, unsigned leaf, const QByteArray& payload);
    void OnWebSocket();
    QJsonObject Hello(UserSession& session) const;

    const DashboardSettings settings_;
    const PageLanguages& languages_;
    QHttpServer http_;
    quint16 port_ = 0;
    LabStore store_;
    std::unique_ptr<LabRecorder> recorder_;
    LoginThrottle throttle_;
    SessionTable table_;
    std::map<QByteArray, std::unique_ptr<UserSession>> sessions_; // by token
    std::map<int, std::unique_ptr<Login>> logins_;                // by their number
    int nextLogin_ = 1;
    QTimer expire_;
    int nextRequest_ = 1;
};

} // namespace qm
