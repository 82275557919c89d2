// SPDX-License-Identifier: GPL-3.0-or-later
// POST /login: the user's name and password open a broker connection of the user's own; the
// broker's answer decides. The HTTP answer waits for it, so it is kept with a guard on its
// socket: a browser that has gone meanwhile gets nothing written.
#include "DashboardLogin.h"

#include "DashboardText.h"
#include "HttpRequests.h"

#include <QDateTime>
#include <QTimer>

namespace qm {
namespace {

using Status = QHttpServerResponse::StatusCode;

// Carries a login over the wait for the broker. BeginLogin turns away what it can judge at once,
// then keeps a Login in logins_ under a number and starts the user's connection. The session's
// loggedIn or loginFailed, or the timer, calls FinishLogin with that number; the first to come
// takes the entry out, and the others find nothing. A success goes on to OpenSession, which ties
// the session to a cookie token and connects its lasting signals.
constexpr int kLongestUser = 256;
constexpr int kLongestPassword = 1024;

} // namespace

void DashboardServer::BeginLogin(const QHttpServerRequest& request,
                                 QHttpServerResponder&& responder) {
    const QString address = request.remoteAddress().toString();
    const std::optional<LoginForm> form = ReadLoginForm(request.body());
    const QString language = PageLanguages::Code(request.query().queryItemValue("lang"));
    // tr() follows this scope, which ends with the function; so the language is also kept in the
    // Login and in the timer's lambda for answers written later.
    const PageLanguages::Scope scope(languages_, language);
    const qint64 waitMs = throttle_.WaitMs(address, QDateTime::currentMSecsSinceEpoch());
    // Asked before the form is judged, so a blocked address gets 429 even for an empty form.
    // Seconds are rounded up: 1 ms left gives (1 + 999) / 1000 = 1, 1001 ms gives 2.
    if (waitMs > 0) {
        QHttpServerResponse response = ErrorAnswer(
            DashboardText::tr("слишком много неудачных попыток входа; повторите через %1 с")
                .arg((waitMs + 999) / 1000),
            Status::TooManyRequests);
        response.addHeader("Retry-After", QByteArray::number((waitMs + 999) / 1000));
        response.write(std::move(responder));
        return;
    }
    if (!form || form->user.isEmpty() || form->password.isEmpty() ||
        form->user.size() > kLongestUser || form->password.size() > kLongestPassword) {
        ErrorAnswer(DashboardText::tr("введите имя пользователя брокера и его пароль"),
                    Status::BadRequest)
            .write(std::move(responder));
        return;
    }
    // Stands before the connection is made: a request turned down here costs no broker connection
    // and no failure in the throttle.
    if (!SameOrigin(request.value("origin"), request.value("host"), settings_.tls.has_value())) {
        ErrorAnswer(QStringLiteral("foreign origin"), Status::Forbidden)
            .write(std::move(responder));
        return;
    }
    MqttSettings mqtt = settings_.mqtt;
    mqtt.credentials = Credentials{form->user, form->password};
    // A broker drops the older of two connections with one client id, so each login needs its own
    // random part.
    mqtt.clientId = QStringLiteral("qm7350-dashboard-") + QString::fromLatin1(RandomToken(9));
    auto login = std::make_unique<Login>(std::move(responder), address, language);
    const int id = nextLogin_++;
    login->session =
        std::make_unique<UserSession>(std::move(mqtt), settings_.prefix, store_, languages_);
    UserSession* session = login->session.get();
    connect(session, &UserSession::loggedIn, this, [this, id] { FinishLogin(id, true, {}); });
    connect(session, &UserSession::loginFailed, this,
            [this, id](const MqttFailure& failure) { FinishLogin(id, false, failure); });
    // Nothing stops this timer after an answer; it then finds no entry, as numbers only go up. Its
    // kind is Unreachable, so silence from the broker leads to 503.
    QTimer::singleShot(settings_.loginWaitMs, this, [this, id, language] {
        const PageLanguages::Scope scope(languages_, language);
        FinishLogin(
            id, false,
            {MqttFailure::Kind::Unreachable, DashboardText::tr("брокер не ответил вовремя"), 0});
    });
    // Stored before Start, so that a signal raised inside Start would already find its login.
    logins_.emplace(id, std::move(login));
    session->Start();
}

void DashboardServer::FinishLogin(int id, bool ok, const MqttFailure& failure) {
    const auto it = logins_.find(id);
    if (it == logins_.end())
        return;
    std::unique_ptr<Login> login = std::move(it->second);
    logins_.erase(it);
    std::unique_ptr<UserSession> session = std::move(login->session);
    // Has to come before OpenSession: it cuts every connection from the session to this server,
    // and later would cut the lasting ones too.
    session->disconnect(this);
    const PageLanguages::Scope scope(languages_, login->language);
    if (ok) {
        throttle_.Succeeded(login->address);
        OpenSession(std::move(session), *login);
        return;
    }
    session.release()->deleteLater(); // it may be the one that told
    // Only a refusal counts against the address; an unreachable broker says nothing about the
    // password.
    if (failure.kind == MqttFailure::Kind::Refused) {
        throttle_.Failed(login->address, QDateTime::currentMSecsSinceEpoch());
        emit log(
            DashboardText::tr("неудачный вход с адреса %1: %2").arg(login->address, failure.text));
        login->Answer(
            ErrorAnswer(DashboardText::tr("брокер не принял имя пользователя или пароль (%1)")
                            .arg(failure.text),
                        Status::Unauthorized));
        return;
    }
    login->Answer(ErrorAnswer(DashboardText::tr("брокер недоступен: %1").arg(failure.text),
                              Status::ServiceUnavailable));
}

void DashboardServer::OpenSession(std::unique_ptr<UserSession> session, Login& login) {
    const QByteArray token = table_.Open(session->User(), QDateTime::currentMSecsSinceEpoch());
    UserSession* s = session.get();
    connect(s, &UserSession::message, this, &DashboardServer::OnMessage);
    connect(s, &UserSession::ended, this, [this, token](const QString& reason) {
        EndSession(token,
                   DashboardText::tr("брокер больше не принимает пользователя: %1").arg(reason));
    });
    // s is the sender, so this connection ends with it and the lambda cannot outlive its pointer.
    connect(s, &UserSession::brokerChanged, this, [s](bool up) {
        s->Pages().SendToAll(
            {{"type", "broker"},
             {"up", up},
             {"since", static_cast<double>(s->BrokerSince().toMSecsSinceEpoch())}});
    });
    connect(&s->Pages(), &SessionPages::countChanged, this, [this, token](int pages) {
        if (SessionEntry* entry = table_.Use(token, QDateTime::currentMSecsSinceEpoch()))
            entry->pages = pages;
    });
    // The map takes ownership here and `session` is empty afterwards; the lines below use s.
    sessions_.emplace(token, std::move(session));
    emit log(DashboardText::tr("вход пользователя %1 с адреса %2").arg(s->User(), login.address));
    QHttpServerResponse response =
        JsonAnswer({{"user", s->User()}, {"csrf", QString::fromLatin1(table_.Peek(token)->csrf)}});
    response.addHeader("Set-Cookie", SessionCookie(token, settings_.tls.has_value()));
    login.Answer(std::move(response));
}

} // namespace qm
