// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the dashboard reads from a request and how it answers: the session cookie, the login
// form, the same-origin rule, and the headers every answer carries. Pure.

#include <QByteArray>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm {

inline constexpr char kSessionCookie[] = "qm7350_session";
// A login form or a command is a few hundred bytes; more is refused unread.
inline constexpr qsizetype kLargestForm = 4096;

// The value of the cookie `name` in a Cookie header; empty when it is not there.
QByteArray CookieValue(const QByteArray& header, const char* name);
// The session cookie: HttpOnly, SameSite=Strict, Secure under TLS; an empty token clears it.
QByteArray SessionCookie(const QByteArray& token, bool tls);

struct LoginForm {
    QString user;
    QString password;
};
// "user=...&password=..." (application/x-www-form-urlencoded); nullopt without both fields.
std::optional<LoginForm> ReadLoginForm(const QByteArray& body);

// A browser names the page a request comes from in Origin: it must be this server
// ("http://HOST" with the request's Host). A request without Origin is no browser's
// cross-site request.
bool SameOrigin(const QByteArray& origin, const QByteArray& host, bool tls);

// JSON with the headers of every answer (no caching, no sniffing, no framing).
QHttpServerResponse
JsonAnswer(const QJsonObject& json,
           QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok);
QHttpServerResponse ErrorAnswer(const QString& error, QHttpServerResponse::StatusCode status);
// A file of the page, with its type and the page's content security policy.
QHttpServerResponse PageFileAnswer(const QByteArray& bytes, const QByteArray& mimeType);
void AddCommonHeaders(QHttpServerResponse& response);

} // namespace qm
