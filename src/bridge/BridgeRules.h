// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge's small decisions, from values to values: whether a newly read identity is another
// device, whether an id is held by another bridge, which alarms ended. Pure.

#include "BridgePayloads.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qm {

// What a newly read identity means for the device id on a port.
enum class IdentityChange {
    Same,  // the same device, or an identity not read (empty): the device keeps its id
    First, // the first identity read on the port: the id from it replaces the port's name
    Other, // another device on the port: a new id
};
IdentityChange CompareIdentity(const QString& known, const QString& seen);

// What the broker last said about a device id: its retained (or latest) "online" and the owner
// its "state" names.
struct IdOnBroker {
    std::optional<bool> online;
    std::optional<BridgeOwner> owner;
};
// The id is online and served by another bridge (or one that does not say who it is): this
// bridge must leave it alone until its online turns false.
bool HeldByAnother(const IdOnBroker& seen, const BridgeOwner& us);

// The alarm bits of `before` that `now` no longer has; none when either is unknown (a status word
// that could not be read says nothing).
std::uint16_t EndedAlarmBits(std::optional<std::uint16_t> before, std::uint16_t now);

} // namespace qm
