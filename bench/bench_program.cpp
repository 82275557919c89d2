// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the time to write and to read all eleven lines of a program through the session
// library (ThermostatSession::WriteProgram and ReadProgram, the command queue, the link) against
// the virtual thermostat in real time, with 0 and 5 ms of answer latency: from the call to the
// session's transferFinished. Twice: with the thermostat in process, and as qm7350-sim on a
// pseudo-terminal through the serial backend (what a lab's own client talks to). A transfer
// that does not confirm every line fails the benchmark.
// Usage: qm7350_bench_program [--short]   (--short: one run each instead of five)
// Goals for the read: at most 0.01 s at 0 ms latency, at most 0.13 s at 5 ms.

#include "BenchLoop.h"
#include "FakeEnvironment.h"
#include "SerialDriver.h"
#include "ThermostatSession.h"
#include "VirtualThermostat.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace qm;
using bench::RunUntil;

// qm7350-sim with the given latency; its first line of output is its terminal's path.
class SimProcess {
public:
    explicit SimProcess(sim::Millis latency) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string path = QM7350_SIM_PATH, option = "--latency", value = std::to_string(latency);
        char* argv[] = {path.data(), option.data(), value.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
    }
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    std::string TerminalPath() {
        std::string line;
        char c = 0;
        pollfd readable{output_, POLLIN, 0};
        while (::poll(&readable, 1, 5000) == 1 && ::read(output_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// A session with the program's own time constants.
class Bench {
public:
    explicit Bench(Driver& driver) : session_(driver, environment_) {}

    bool Open() {
        bool failed = false;
        QObject::connect(&session_, &ThermostatSession::openFailed, [&failed] { failed = true; });
        session_.Start();
        return RunUntil([&] { return failed || (session_.Running() && !session_.Starting()); }) &&
               !failed;
    }

    // Seconds from the call to the result; negative when a line was not confirmed.
    double Read(int program) {
        return Timed([&] { return session_.ReadProgram(program); });
    }
    double Write(const std::vector<ProgramRow>& rows) {
        return Timed([&] { return session_.WriteProgram(rows); });
    }

private:
    template <class Start> double Timed(Start start) {
        bool finished = false, confirmed = false;
        const QMetaObject::Connection connection = QObject::connect(
            &session_, &ThermostatSession::transferFinished, [&](const TransferResult& result) {
                finished = true;
                confirmed = result.lines.size() == kPrgLineCount && result.AllConfirmed();
            });
        const auto begin = std::chrono::steady_clock::now();
        const bool started = start() && RunUntil([&] { return finished; });
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        QObject::disconnect(connection);
        return started && confirmed ? seconds : -1.0;
    }

    test::FakeEnvironment environment_;
    ThermostatSession session_;
};

std::vector<ProgramRow> FullProgram(int program) {
    std::vector<ProgramRow> rows;
    for (ProgramRow row : EmptyProgramRows()) {
        row.ProgNum = program;
        row.SetPoint = 20.0 + row.LineNum;
        row.Time = 60;
        row.NextLine = (row.LineNum + 1) % kPrgLineCount;
        row.Mode = 0;
        rows.push_back(row);
    }
    return rows;
}

struct Span {
    double best = 1e9;
    double worst = 0.0;
    void Add(double seconds) {
        best = std::min(best, seconds);
        worst = std::max(worst, seconds);
    }
};

bool Measure(const char* where, sim::Millis latency, Driver& driver, int runs) {
    Bench bench(driver);
    if (!bench.Open()) {
        std::fprintf(stderr, "%s: the session did not start\n", where);
        return false;
    }
    Span read, write;
    for (int run = 0; run < runs; ++run) {
        const double w = bench.Write(FullProgram(1));
        const double r = bench.Read(1);
        if (w < 0 || r < 0) {
            std::fprintf(stderr, "%s: a transfer did not confirm every line\n", where);
            return false;
        }
        write.Add(w);
        read.Add(r);
    }
    std::printf("%-18s latency %2lld ms: read %.4f .. %.4f s (goal <= %.2f s), write %.4f .. "
                "%.4f s\n",
                where, static_cast<long long>(latency), read.best, read.worst,
                latency == 0 ? 0.01 : 0.13, write.best, write.worst);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const int runs = quick ? 1 : 5;
    std::printf("program transfer through the session, 11 lines, best and worst of %d runs\n",
                runs);
    bool ok = true;
    for (const sim::Millis latency : {0, 5}) {
        sim::ThermostatOptions options;
        options.latency = latency;
        sim::VirtualThermostat device(options);
        ok = Measure("in process", latency, device.driver(), runs) && ok;
    }
    for (const sim::Millis latency : {0, 5}) {
        SimProcess server(latency);
        const std::string path = server.TerminalPath();
        if (path.empty()) {
            std::fprintf(stderr, "qm7350-sim did not start\n");
            ok = false;
            continue;
        }
        SerialDriver driver(path);
        ok = Measure("qm7350-sim on pty", latency, driver, runs) && ok;
    }
    return ok ? 0 : 1;
}
