// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dashboard's login sessions by their cookie's token (32 random bytes): the user's name,
// the CSRF token that every command carries, and when it was last used. A session ends on
// logout, or when it has had no open page and no request for the idle time (an open page, a
// wall screen say, keeps it). Pure: the caller gives the time.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace qm {

struct SessionEntry {
    QString user;
    QByteArray csrf;
    qint64 lastActiveMs = 0;
    int pages = 0; // open WebSockets
};

class SessionTable {
public:
    static constexpr qint64 kDefaultIdleMs = 30 * 60'000;
    explicit SessionTable(qint64 idleMs = kDefaultIdleMs) : idleMs_(idleMs) {}

    // A new session: its token.
    QByteArray Open(const QString& user, qint64 nowMs);
    // The session of the token, used now; nullptr when there is none or it has ended.
    SessionEntry* Use(const QByteArray& token, qint64 nowMs);
    // The session of the token as it is, untouched.
    const SessionEntry* Peek(const QByteArray& token) const;
    bool Close(const QByteArray& token) { return sessions_.remove(token); }
    // The tokens of the sessions idle too long; they are gone from the table.
    QList<QByteArray> Expire(qint64 nowMs);
    qsizetype Size() const { return sessions_.size(); }

private:
    bool Expired(const SessionEntry& entry, qint64 nowMs) const;

    const qint64 idleMs_;
    QHash<QByteArray, SessionEntry> sessions_;
};

// Random bytes as base64url text without padding.
QByteArray RandomToken(int bytes);
// Compares two secrets in a time that does not depend on where they differ.
bool SameSecret(const QByteArray& a, const QByteArray& b);

} // namespace qm
