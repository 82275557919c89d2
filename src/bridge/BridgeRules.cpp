// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgeRules.h"

#include "AlertRules.h"

namespace qm {

// Comparisons that keep no state of their own: the caller supplies both the earlier and the newer
// value and remembers them.
IdentityChange CompareIdentity(const QString& known, const QString& seen) {
    if (seen.isEmpty() || seen == known)
        return IdentityChange::Same;
    return known.isEmpty() ? IdentityChange::First : IdentityChange::Other;
}

bool HeldByAnother(const IdOnBroker& seen, const BridgeOwner& us) {
    // An `online` not heard yet counts as free; an online id without an owner differs from `us`
    // and counts as held.
    return seen.online.value_or(false) && seen.owner != us;
}

std::uint16_t EndedAlarmBits(std::optional<std::uint16_t> before, std::uint16_t now) {
    if (!before || *before == kUnreadableStatusWord || now == kUnreadableStatusWord)
        return 0;
    // Bits 0110 before and 0011 now leave 0100, if that is an alarm bit; newly set bits do not
    // count.
    return static_cast<std::uint16_t>(*before & ~now & kAlarmBits);
}

} // namespace qm
