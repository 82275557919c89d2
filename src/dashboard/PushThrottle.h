// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// At most one update of a device to a page every kGapMs, whatever the telemetry rate: a change
// after a quiet gap goes at once (a line at 1 Hz reaches the page without delay), one that comes
// sooner waits for the gap's end, and the changes meanwhile go as one. Pure: the caller gives
// the time.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

class PushThrottle {
public:
    static constexpr qint64 kGapMs = 250;

    // True: send it now (it counts as sent). False: it waits (until NextDueMs).
    bool Offer(const QString& id, qint64 nowMs);
    // The waiting ids whose gap is over; they count as sent now.
    QStringList TakeDue(qint64 nowMs);
    std::optional<qint64> NextDueMs() const;
    void Forget(const QString& id);

private:
    QHash<QString, qint64> sentMs_;
    QSet<QString> waiting_;
};

} // namespace qm
