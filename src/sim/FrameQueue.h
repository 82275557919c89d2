// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's transmit queue: whole pieces of output (a frame with its line end, a prompt, an
// echoed character), each readable from its due time on. Pure; the owner serialises the calls.
//
// An instrument never sends half a frame, so the queue never cuts one. When a piece does not
// fit, queued telemetry lines go first, oldest first, as far as that makes room; a piece that
// still does not fit is dropped whole. The first drop of an overflow episode queues the
// overflow report, for which room is always kept; the episode ends when the queue has been
// read empty. A piece that a reader has begun is never dropped by the overflow rule.

#include "Clock.h"

#include <cstddef>
#include <deque>
#include <string>

namespace qm::sim {

enum class PieceKind { Telemetry, Other };

class FrameQueue {
public:
    // capacity: bytes the queue holds, the overflow report included (which must fit).
    FrameQueue(std::size_t capacity, std::string overflowReport);

    // Readable from `due`, or from the last piece's due time if that is later, so that output
    // keeps its order. False when the piece was dropped.
    bool push(Millis due, std::string bytes, PieceKind kind);

    std::size_t readyBytes(Millis now) const;
    // Copies up to `size` ready bytes out; a piece may be handed out over several reads.
    std::size_t read(char* buffer, std::size_t size, Millis now);
    // Drops every ready piece, a begun one too (a purge cuts whatever is on the line).
    void discardReady(Millis now);
    // The due time of the first piece not ready at `now`, or `none` when there is none.
    Millis nextDueAfter(Millis now, Millis none) const;

    std::size_t size() const { return bytes_; }
    std::size_t capacity() const { return capacity_; }

private:
    struct Piece {
        Millis due = 0;
        std::string bytes;
        PieceKind kind = PieceKind::Other;
    };

    // Whether `size` more bytes fit once `freed` queued bytes are gone.
    bool fits(std::size_t size, std::size_t freed) const {
        return bytes_ - freed + size + reserve() <= capacity_;
    }
    std::size_t reserve() const { return overflowing_ ? 0 : overflowReport_.size(); }
    std::size_t droppableTelemetryBytes() const;
    void dropTelemetryFor(std::size_t size);
    void reportOverflow(Millis due);
    void append(Millis due, std::string bytes, PieceKind kind);
    void forget(const Piece& piece); // takes its bytes off the counts
    void popFront();

    const std::size_t capacity_;
    const std::string overflowReport_;
    std::deque<Piece> pieces_;
    std::size_t bytes_ = 0;
    std::size_t telemetryBytes_ = 0;
    bool frontBegun_ = false; // a reader has taken part of the first piece
    bool overflowing_ = false;
};

} // namespace qm::sim
