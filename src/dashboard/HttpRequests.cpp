// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpRequests.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace qm {

// Reads the cookie header and the login form, checks the origin and builds answers, with no state
// kept between calls. ErrorAnswer goes through JsonAnswer, and JsonAnswer and PageFileAnswer each
// call AddCommonHeaders, so a header added there reaches all three kinds of answer.
QByteArray CookieValue(const QByteArray& header, const char* name) {
    // The '=' belongs to the match, so a longer cookie name that begins with the same letters is
    // not taken.
    const QByteArray wanted = QByteArray(name) + '=';
    for (const QByteArray& part : header.split(';')) {
        const QByteArray cookie = part.trimmed();
        if (cookie.startsWith(wanted))
            return cookie.mid(wanted.size());
    }
    return {};
}

QByteArray SessionCookie(const QByteArray& token, bool tls) {
    QByteArray cookie =
        QByteArray(kSessionCookie) + '=' + token + "; Path=/; HttpOnly; SameSite=Strict";
    // Max-Age=0 makes the browser drop the cookie; name and Path must equal those it was set with,
    // or the old one stays.
    if (token.isEmpty())
        cookie += "; Max-Age=0";
    if (tls)
        cookie += "; Secure";
    return cookie;
}

std::optional<LoginForm> ReadLoginForm(const QByteArray& body) {
    if (body.size() > kLargestForm)
        return std::nullopt;
    QByteArray text = body;
    // QUrlQuery leaves '+' alone, so it is replaced before parsing; a typed plus comes as %2B and
    // survives: "a+b%2Bc" reads as "a b+c".
    text.replace('+', "%20"); // a form's spaces
    const QUrlQuery query(QString::fromUtf8(text));
    if (!query.hasQueryItem(QStringLiteral("user")) ||
        !query.hasQueryItem(QStringLiteral("password")))
        return std::nullopt;
    const auto field = [&](const char* name) {
        return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };
    return LoginForm{field("user"), field("password")};
}

bool SameOrigin(const QByteArray& origin, const QByteArray& host, bool tls) {
    if (origin.isEmpty())
        return true;
    return origin == (tls ? "https://" : "http://") + host;
}

void AddCommonHeaders(QHttpServerResponse& response) {
    response.addHeader("Cache-Control", "no-store");
    response.addHeader("X-Content-Type-Options", "nosniff");
    response.addHeader("X-Frame-Options", "DENY");
    response.addHeader("Referrer-Policy", "no-referrer");
}

QHttpServerResponse JsonAnswer(const QJsonObject& json, QHttpServerResponse::StatusCode status) {
    QHttpServerResponse response("application/json",
                                 QJsonDocument(json).toJson(QJsonDocument::Compact), status);
    AddCommonHeaders(response);
    return response;
}

QHttpServerResponse ErrorAnswer(const QString& error, QHttpServerResponse::StatusCode status) {
    return JsonAnswer({{"error", error}}, status);
}

QHttpServerResponse PageFileAnswer(const QByteArray& bytes, const QByteArray& mimeType) {
    QHttpServerResponse response(mimeType, bytes);
    AddCommonHeaders(response);
    response.addHeader("Content-Security-Policy",
                       "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                       "frame-ancestors 'none'; form-action 'self'; base-uri 'none'");
    return response;
}

} // namespace qm
