// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, offscreen, started with --connect on a serial port whose device never
// answers (a pseudo-terminal nobody serves): its start waits in the link's identity window of
// ten seconds. SIGTERM once the start has asked for the name must end it long before that
// window is over: the wait runs on the session's worker and the end cuts it short. The time from
// the signal to the end is printed; the bound only tells an end that waited for the device from
// one that did not.

#include "Pty.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <unistd.h>

#include <string>

namespace {

constexpr int kStartMs = 30000; // a loaded machine may take long to start the program
constexpr int kBoundMs = 5000;  // the identity window is 10 s

// What the program has written to the device so far; nothing is ever answered.
std::string Drain(int master) {
    std::string bytes;
    char buffer[256];
    pollfd readable{master, POLLIN, 0};
    while (::poll(&readable, 1, 0) == 1 && (readable.revents & POLLIN)) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

} // namespace

class tst_SilentDeviceEnd : public QObject {
    Q_OBJECT
private slots:
    void sigtermDuringAStartThatWaitsForASilentDeviceEndsTheProgram();
};

void tst_SilentDeviceEnd::sigtermDuringAStartThatWaitsForASilentDeviceEndsTheProgram() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qm::test::Pty device;

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1String(name), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QM7350_PATH),
                  {QStringLiteral("--port"), QString::fromStdString(device.SlavePath()),
                   QStringLiteral("--connect")});
    QVERIFY(program.waitForStarted());

    // The start opens the port and asks for the device's name; its identity wait begins there.
    std::string written;
    QTRY_VERIFY_WITH_TIMEOUT((written += Drain(device.Master())).find('\r') != std::string::npos,
                             kStartMs);
    QCOMPARE(program.state(), QProcess::Running);

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    program.terminate(); // SIGTERM
    const bool ended = program.waitForFinished(kBoundMs);
    const qint64 endMs = sinceSignal.elapsed();
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    qInfo("SIGTERM in the identity wait of a silent device: the program ended %lld ms later",
          static_cast<long long>(endMs));
    QVERIFY2(ended, "the program was still running 5 s after SIGTERM");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(tst_SilentDeviceEnd)
#include "tst_SilentDeviceEnd.moc"
