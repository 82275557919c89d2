// SPDX-License-Identifier: GPL-3.0-or-later
// A run's report of a week of one-second telemetry (604,800 journal lines with their set point,
// regulation and limits, three set-point steps and a few gaps), as a user asks for it:
// qm7350ctl report FILE --json and qm7350ctl report FILE --pdf OUT, process start included.
// Prints each one's wall time and peak resident memory (the process and what it waited for),
// and the in-process reading and reckoning alone.
// Usage: qm7350_bench_report [--short]   (--short: a tenth of a week)
//
// Goals: at most 2 s and 200 MB each.

#include "ReportJson.h"
#include "ReportSources.h"
#include "TelemetryJournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace qm;

namespace {

constexpr int kWeek = 604800;

// Set point 20, then 37 from a day on, then 4 from four days on; the bath follows within a
// quarter of an hour and wobbles by a few hundredths; now and then five lines are missing.
// Returns the lines written, or -1.
int WriteWeek(const QString& path, int lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    int written = 0;
    QByteArray text = JournalHeaderLine();
    const QDateTime start(QDate(2026, 12, 7), QTime(8, 0));
    double temperature = 20.0;
    for (int t = 0; t < lines; ++t) {
        if (t % 50000 >= 49995)
            continue; // five lines missing: a gap
        const double setPoint = t < 86400 ? 20.0 : t < 4 * 86400 ? 37.0 : 4.0;
        temperature += (setPoint - temperature) / 300.0;
        const TelemetryRecord record{1000 + t, 22.0, 31.0, temperature + 0.02 * std::sin(t / 60.0),
                                     0,        0,    0};
        text += JournalLine(start.addSecs(t), record, {setPoint, true, std::nullopt, -10, 60});
        ++written;
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    return file.write(text) == text.size() ? written : -1;
}

struct Measured {
    int exitCode = -1;
    double wallMs = 0;
    long peakKiB = 0;
};

// Runs the program and waits for it alone; its peak includes the children it waited for.
Measured RunProgram(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    Measured measured;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (const int null = ::open("/dev/null", O_WRONLY); null >= 0)
            ::dup2(null, STDOUT_FILENO); // the JSON is not the figure
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return measured;
    measured.wallMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    measured.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    measured.peakKiB = usage.ru_maxrss;
    return measured;
}

void Print(const char* what, const Measured& m) {
    std::printf("%-34s exit %d, %8.1f ms, peak %6.1f MB\n", what, m.exitCode, m.wallMs,
                static_cast<double>(m.peakKiB) / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const int lines = quick ? kWeek / 10 : kWeek;
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("QM7350 SN 1 2026-12-07 08-00-00.csv"));
    const int written = dir.isValid() ? WriteWeek(journal, lines) : -1;
    if (written < 0) {
        std::fprintf(stderr, "cannot write the journal\n");
        return 1;
    }
    std::printf("journal: %d lines over %d s, %.1f MB\n", written, lines,
                static_cast<double>(QFile(journal).size()) / 1e6);

    QElapsedTimer timer;
    timer.start();
    ReportRequest request;
    request.files = {journal};
    const ReportOutcome outcome = MakeReport(request, CurrentMaker());
    const double readMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!outcome.report) {
        std::fprintf(stderr, "no report: %s\n", qPrintable(outcome.error));
        return 1;
    }
    const QByteArray json = QJsonDocument(ReportJson(*outcome.report)).toJson();
    std::printf("in process: read and reckoned in %.1f ms, %zu steps, %zu gaps\n", readMs,
                outcome.report->figures.steps.size(), outcome.report->figures.gaps.size());

    const QString ctl = QStringLiteral(QM7350CTL_PATH);
    const Measured asJson =
        RunProgram(ctl, {QStringLiteral("report"), journal, QStringLiteral("--json")});
    Print("qm7350ctl report --json", asJson);
    const Measured asPdf =
        RunProgram(ctl, {QStringLiteral("report"), journal, QStringLiteral("--pdf"),
                         dir.filePath(QStringLiteral("week.pdf"))});
    Print("qm7350ctl report --pdf (two processes)", asPdf);
    std::printf("goals: at most 2000 ms and 200 MB each\n");
    return asJson.exitCode == 0 && asPdf.exitCode == 0 && !json.isEmpty() ? 0 : 1;
}
