// Prints the time to read and to write all eleven lines of a program against the virtual
// thermostat in real time, with 0 and 5 ms of answer latency, as the window does it: replies
// reach the editor through the link's report callback, posted to the event loop. Twice: with
// the thermostat in process, and as qm7350-sim on a pseudo-terminal through the serial backend
// (what a lab's own client talks to).
// Usage: qm7350_bench_program [--short]   (--short: one run each instead of five)
// Goals for the read: at most 0.01 s at 0 ms latency, at most 0.13 s at 5 ms.

#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "ProgramRules.h"
#include "ProgramTransfer.h"
#include "SerialDriver.h"
#include "VirtualThermostat.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace qm;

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

class Bench {
public:
    explicit Bench(Driver& driver)
        : link_(driver, environment_), transfer_([this] { return &link_; }, nullptr) {
        link_.SetReportCallback([this] {
            if (!posted_.exchange(true))
                QMetaObject::invokeMethod(
                    &transfer_, [this] { Drain(); }, Qt::QueuedConnection);
        });
    }
    ~Bench() {
        link_.SetReportCallback(nullptr);
        link_.Close();
    }

    bool Open() {
        if (!link_.Open())
            return false;
        link_.StartSession();
        return true;
    }

    double Read(int program) {
        return Timed([&] { transfer_.StartRead(program); });
    }

    double Write(const ProgramRows& rows) {
        return Timed([&] { transfer_.StartWrite(rows, -90.0f, 90.0f); });
    }

private:
    template <class Start> double Timed(Start start) {
        QEventLoop loop;
        QObject::connect(&transfer_, &ProgramTransfer::finished, &loop, &QEventLoop::quit);
        const auto begin = std::chrono::steady_clock::now();
        start();
        if (transfer_.Running())
            loop.exec();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }

    void Drain() {
        posted_ = false;
        for (const ReceivedLine& line : link_.TakeReplies())
            if (line.kind == LineKind::ProgramLineReply)
                transfer_.OnProgramLineReply(ParseProgramLineText(line.text, '.'));
        transfer_.OnLinkReport();
    }

    test::FakeEnvironment environment_;
    NXLInterface link_;
    ProgramTransfer transfer_;
    std::atomic<bool> posted_{false};
};

ProgramRows FullProgram(int program) {
    ProgramRows rows = EmptyProgramRows();
    for (ProgramRow& row : rows) {
        row.ProgNum = program;
        row.SetPoint = 20.0 + row.LineNum;
        row.Time = 60;
        row.NextLine = (row.LineNum + 1) % kPrgLineCount;
        row.Mode = 0;
    }
    return rows;
}

bool Measure(const char* where, sim::Millis latency, Driver& driver, int runs) {
    Bench bench(driver);
    if (!bench.Open()) {
        std::fprintf(stderr, "%s: the virtual thermostat did not open\n", where);
        return false;
    }
    double readBest = 1e9, readWorst = 0, writeBest = 1e9, writeWorst = 0;
    for (int run = 0; run < runs; ++run) {
        const double w = bench.Write(FullProgram(1));
        const double r = bench.Read(1);
        writeBest = std::min(writeBest, w);
        writeWorst = std::max(writeWorst, w);
        readBest = std::min(readBest, r);
        readWorst = std::max(readWorst, r);
    }
    std::printf("%-18s latency %2lld ms: read %.4f .. %.4f s (goal <= %.2f s), write %.4f .. "
                "%.4f s\n",
                where, static_cast<long long>(latency), readBest, readWorst,
                latency == 0 ? 0.01 : 0.13, writeBest, writeWorst);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const int runs = quick ? 1 : 5;
    std::printf("program transfer, 11 lines, best and worst of %d runs\n", runs);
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
