// Prints the time to read and to write all eleven lines of a program against the virtual
// thermostat in real time, with 0 and 5 ms of answer latency, as the window does it: replies
// reach the editor through the link's report callback, posted to the event loop.

#include "FakeEnvironment.h"
#include "NXLInterface.h"
#include "ProgramRules.h"
#include "ProgramTransfer.h"
#include "VirtualThermostat.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using namespace qm;

struct Timings {
    double readSeconds = 0.0;
    double writeSeconds = 0.0;
};

class Bench {
public:
    explicit Bench(sim::Millis latency)
        : device_(Options(latency)), link_(device_.driver(), environment_),
          transfer_([this] { return &link_; }, nullptr) {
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
    static sim::ThermostatOptions Options(sim::Millis latency) {
        sim::ThermostatOptions options;
        options.latency = latency;
        return options;
    }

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

    sim::VirtualThermostat device_;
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kRuns = 5;
    std::printf("program transfer, 11 lines, best and worst of %d runs\n", kRuns);
    for (const sim::Millis latency : {0, 5}) {
        Bench bench(latency);
        if (!bench.Open()) {
            std::fprintf(stderr, "the virtual thermostat did not open\n");
            return 1;
        }
        double readBest = 1e9, readWorst = 0, writeBest = 1e9, writeWorst = 0;
        for (int run = 0; run < kRuns; ++run) {
            const double w = bench.Write(FullProgram(1));
            const double r = bench.Read(1);
            writeBest = std::min(writeBest, w);
            writeWorst = std::max(writeWorst, w);
            readBest = std::min(readBest, r);
            readWorst = std::max(readWorst, r);
        }
        std::printf("latency %2lld ms: read %.3f .. %.3f s, write %.3f .. %.3f s\n",
                    static_cast<long long>(latency), readBest, readWorst, writeBest, writeWorst);
    }
    return 0;
}
