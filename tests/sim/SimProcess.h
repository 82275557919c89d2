// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// qm7350-sim as a separate program in tests: started with its standard input and output on
// pipes, and a raw client of its pseudo-terminal.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qm::sim::test {

constexpr int kGenerousMs = 5000;

// qm7350-sim started with its standard input and output on pipes, and its standard error into
// `errorFile` when one is named.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args, const std::string& errorFile = {}) {
        int pipeFds[2];
        int controlFds[2];
        if (::pipe(pipeFds) != 0 || ::pipe(controlFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, controlFds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, controlFds[1]);
        if (!errorFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        args.insert(args.begin(), QM7350_SIM_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, QM7350_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        ::close(controlFds[0]);
        output_ = pipeFds[0];
        control_ = controlFds[1];
    }

    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
        if (control_ >= 0) {
            ::close(control_);
        }
    }

    // The next line of its output, without the line end; empty on time-out or end.
    std::string nextLine() {
        std::string line;
        char c = 0;
        pollfd readable{output_, POLLIN, 0};
        while (::poll(&readable, 1, kGenerousMs) == 1 && ::read(output_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    // A line on its control channel.
    void control(const std::string& line) {
        const std::string bytes = line + "\n";
        ASSERT_EQ(::write(control_, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Stops and continues the process: what reaches it meanwhile waits, unread, until it goes on.
    void freeze() { ::kill(pid_, SIGSTOP); }
    void thaw() { ::kill(pid_, SIGCONT); }

    // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
    int terminate() {
        ::kill(pid_, SIGTERM);
        return exitStatus();
    }

    // Waits for the end and returns the exit status (-1 when it did not exit normally).
    int exitStatus() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int control_ = -1;
};

// A client of the terminal that reads and writes it directly, raw, as the serial backend does.
class RawClient {
public:
    explicit RawClient(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios raw{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(fd_, TCSANOW, &raw);
        }
    }
    ~RawClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool isOpen() const { return fd_ >= 0; }

    bool write(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Appends what arrives within the deadline; false when nothing did.
    bool readSome(std::string* into) {
        pollfd readable{fd_, POLLIN, 0};
        if (::poll(&readable, 1, kGenerousMs) != 1) {
            return false;
        }
        char buffer[65536];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        into->append(buffer, static_cast<std::size_t>(n));
        return true;
    }

private:
    int fd_;
};

// Polls `done` until it holds or the generous deadline has passed; returns its last answer.
template <typename Done> bool eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A fresh folder, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        char name[] = "/tmp/qm7350-sim-test-XXXXXX";
        path_ = ::mkdtemp(name) != nullptr ? name : "";
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace qm::sim::test
