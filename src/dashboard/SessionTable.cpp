// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionTable.h"

#include <QRandomGenerator>

namespace qm {

// Creates, looks up and ages login sessions in a hash keyed by random token, with helpers for
// making tokens and comparing secrets. Use refuses an expired session but leaves it in the table,
// so that Expire can still return its token to the caller. Pointers from Use and Peek lead into
// the hash, so they must not be kept across Open, Close or Expire.
QByteArray RandomToken(int bytes) {
    QByteArray random(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool SameSecret(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray SessionTable::Open(const QString& user, qint64 nowMs) {
    const QByteArray token = RandomToken(32);
    sessions_.insert(token, {user, RandomToken(24), nowMs, 0});
    return token;
}

bool SessionTable::Expired(const SessionEntry& entry, qint64 nowMs) const {
    // With the default idle time of 1,800,000 ms, a session is still valid at exactly that age and
    // ends one millisecond later; an open page holds it whatever its age.
    return entry.pages == 0 && nowMs - entry.lastActiveMs > idleMs_;
}

SessionEntry* SessionTable::Use(const QByteArray& token, qint64 nowMs) {
    const auto it = sessions_.find(token);
    if (it == sessions_.end() || Expired(*it, nowMs))
        return nullptr;
    it->lastActiveMs = nowMs;
    return &*it;
}

const SessionEntry* SessionTable::Peek(const QByteArray& token) const {
    const auto it = sessions_.constFind(token);
    return it == sessions_.cend() ? nullptr : &*it;
}

QList<QByteArray> SessionTable::Expire(qint64 nowMs) {
    QList<QByteArray> expired;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (Expired(*it, nowMs)) {
            expired << it.key();
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
    return expired;
}

} // namespace qm
