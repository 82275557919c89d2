// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failed logins from one address slow it down: the first kFreeFailures cost nothing, each
// further one makes the address wait 1 s, doubling up to kLongestPauseMs, before the broker is
// asked again; a login that works forgets the address. Bounded: an address quiet for kForgetMs
// is forgotten, and at most kMostAddresses are kept (the quietest goes first). Pure: the caller
// gives the time.

#include <QHash>
#include <QString>

namespace qm {

class LoginThrottle {
public:
    static constexpr int kFreeFailures = 3;
    static constexpr qint64 kLongestPauseMs = 60'000;
    static constexpr qint64 kForgetMs = 15 * 60'000;
    static constexpr qsizetype kMostAddresses = 10'000;

    // How long the address must still wait; 0 when it may try now.
    qint64 WaitMs(const QString& address, qint64 nowMs) const;
    void Failed(const QString& address, qint64 nowMs);
    void Succeeded(const QString& address) { addresses_.remove(address); }

private:
    struct Record {
        int failures = 0;
        qint64 lastMs = 0;
        qint64 allowedMs = 0;
    };
    void Forget(qint64 nowMs);

    QHash<QString, Record> addresses_;
};

} // namespace qm
