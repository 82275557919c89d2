// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The alerts of one device on their way to the broker: each is kept until the broker
// acknowledged it, so an alert raised while the broker is away goes out when the broker is
// back, in the order raised, with the time it was raised, marked late. One the client had
// published goes out again with its client (libmosquitto sends it again on reconnecting), and
// again from here, late, when that client is replaced. At most kKept are kept: the oldest
// gives way.
//
// A value with no threads; the device's bridge publishes through the function it passes.

#include "BridgePayloads.h"

#include <deque>
#include <functional>
#include <optional>

namespace qm {

class AlertOutbox {
public:
    static constexpr std::size_t kKept = 100;

    // A new alert, behind the ones kept; false when the oldest had to give way.
    bool Add(const AlertRecord& alert);
    // Publishes what has not gone out, in order, until `publish` (given the payload) gives no
    // message id; what is left waits for the next Flush and goes out late.
    using Publish = std::function<std::optional<int>(const QByteArray& payload)>;
    void Flush(const Publish& publish);
    // The broker acknowledged this message id: that alert is delivered.
    void Acknowledged(int mid);
    // The client that published them is gone, acknowledgements and all: those alerts go out
    // again, late.
    void ClientGone();

    std::size_t Size() const { return kept_.size(); }

private:
    struct Kept {
        AlertRecord alert;
        bool late = false;
        std::optional<int> mid; // published, awaiting its acknowledgement
    };
    std::deque<Kept> kept_;
};

} // namespace qm
