// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal pair for the serial backend's tests: the test holds the master side and
// hands the slave's path to the driver, as the virtual thermostat's server does.

#include <chrono>
#include <string>
#include <string_view>

namespace qm::test {

class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    int Master() const { return master_; }
    // Closing the master is the far end going away (a pulled cable).
    void CloseMaster();

    void Send(std::string_view bytes);
    // Collects up to `count` bytes, waiting at most `timeout` in all.
    std::string Receive(std::size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    int master_ = -1;
    std::string slavePath_;
};

} // namespace qm::test
