// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameQueue.h"

#include <algorithm>
#include <stdexcept>

namespace qm::sim {

FrameQueue::FrameQueue(std::size_t capacity, std::string overflowReport)
    : capacity_(capacity), overflowReport_(std::move(overflowReport)) {
    // reserve() holds this many bytes back in every size check and reportOverflow() appends
    // without one, so a longer report would overrun the capacity.
    if (overflowReport_.size() > capacity_) {
        throw std::invalid_argument("the overflow report must fit the transmit queue");
    }
}

bool FrameQueue::push(Millis due, std::string bytes, PieceKind kind) {
    if (bytes.empty()) {
        return true;
    }
    if (!fits(bytes.size(), 0)) {
        // Queued even when dropping telemetry will make the room, and ahead of the new piece. The
        // report's bytes move from reserve() into bytes_, so the need stays the same: with
        // capacity 100, report 10, 85 queued and 12 new, 85+12+10 and 95+12 both give 107, and at
        // least 7 telemetry bytes must go.
        reportOverflow(due);
        // Checked before anything is erased, so a piece that cannot fit costs no queued telemetry.
        if (!fits(bytes.size(), droppableTelemetryBytes())) {
            return false;
        }
        dropTelemetryFor(bytes.size());
    }
    append(due, std::move(bytes), kind);
    return true;
}

std::size_t FrameQueue::droppableTelemetryBytes() const {
    const bool begunLine = frontBegun_ && pieces_.front().kind == PieceKind::Telemetry;
    // read() has already taken the delivered bytes off both numbers, so this subtracts just the
    // unread rest of the begun line.
    return telemetryBytes_ - (begunLine ? pieces_.front().bytes.size() : 0);
}

// Only called when dropping telemetry makes enough room. The oldest lines sit near the front.
void FrameQueue::dropTelemetryFor(std::size_t size) {
    auto it = pieces_.begin() + (frontBegun_ ? 1 : 0);
    while (!fits(size, 0) && it != pieces_.end()) {
        if (it->kind == PieceKind::Telemetry) {
            forget(*it);
            it = pieces_.erase(it);
        } else {
            ++it;
        }
    }
}

void FrameQueue::reportOverflow(Millis due) {
    if (overflowing_) {
        return;
    }
    overflowing_ = true; // releases the room kept for the report
    append(due, overflowReport_, PieceKind::Other);
}

void FrameQueue::append(Millis due, std::string bytes, PieceKind kind) {
    if (!pieces_.empty()) {
        // Keeps due times from decreasing, which lets readyBytes(), read() and discardReady() stop
        // at the first piece not yet due. After a piece due at 500, one pushed for 480 becomes
        // readable at 500.
        due = std::max(due, pieces_.back().due);
    }
    bytes_ += bytes.size();
    if (kind == PieceKind::Telemetry) {
        telemetryBytes_ += bytes.size();
    }
    pieces_.push_back({due, std::move(bytes), kind});
}

std::size_t FrameQueue::readyBytes(Millis now) const {
    std::size_t ready = 0;
    for (const Piece& piece : pieces_) {
        if (piece.due > now) {
            break;
        }
        ready += piece.bytes.size();
    }
    return ready;
}

std::size_t FrameQueue::read(char* buffer, std::size_t size, Millis now) {
    std::size_t copied = 0;
    while (copied < size && !pieces_.empty() && pieces_.front().due <= now) {
        std::string& piece = pieces_.front().bytes;
        const std::size_t n = std::min(size - copied, piece.size());
        std::copy_n(piece.begin(), n, buffer + copied);
        copied += n;
        if (n == piece.size()) {
            popFront();
        } else {
            // The piece keeps only its unread rest, so forget() later subtracts just that and no
            // byte is taken off twice.
            piece.erase(0, n);
            bytes_ -= n;
            if (pieces_.front().kind == PieceKind::Telemetry) {
                telemetryBytes_ -= n;
            }
            frontBegun_ = true;
        }
    }
    return copied;
}

void FrameQueue::discardReady(Millis now) {
    while (!pieces_.empty() && pieces_.front().due <= now) {
        popFront();
    }
}

Millis FrameQueue::nextDueAfter(Millis now, Millis none) const {
    // Due times never decrease along the queue.
    for (const Piece& piece : pieces_) {
        if (piece.due > now) {
            return piece.due;
        }
    }
    return none;
}

void FrameQueue::forget(const Piece& piece) {
    bytes_ -= piece.bytes.size();
    if (piece.kind == PieceKind::Telemetry) {
        telemetryBytes_ -= piece.bytes.size();
    }
}

void FrameQueue::popFront() {
    forget(pieces_.front());
    pieces_.pop_front();
    frontBegun_ = false;
    // With nothing queued the full reserve fits again, so room for the next report can be held
    // back from here on.
    if (pieces_.empty()) {
        overflowing_ = false;
    }
}

} // namespace qm::sim
