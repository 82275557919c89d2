// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells a DriverEvent whenever a descriptor has bytes to read. Its own thread sleeps in poll on
// the descriptor and on a wake-up eventfd, so nothing runs while the line is quiet.
//
// After each notification it stops watching until Rearm: the driver calls that after a read, a
// purge of the receive queue, or a queue check that found nothing, so bytes that wait unread wake
// their reader once, not over and over. A hang-up is told once; the descriptor is not watched
// after it (the link's connection check finds the loss).
//
// Threads: Rearm from any thread; the destructor stops and joins the watching thread, so the
// descriptor must stay open until then.

#include "Driver.h"

#include <atomic>
#include <thread>

namespace qm {

class ByteWatcher {
public:
    // Throws std::system_error when no eventfd or thread can be had.
    ByteWatcher(int fd, DriverEvent& event);
    ~ByteWatcher();
    ByteWatcher(const ByteWatcher&) = delete;
    ByteWatcher& operator=(const ByteWatcher&) = delete;

    void Rearm();

private:
    void Run();
    void Wake();

    const int fd_;
    DriverEvent& event_;
    int wakeFd_ = -1;
    std::atomic<bool> armed_{true};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace qm
