// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl's program transfers and what it leaves behind, against qm7350-sim: a busy device's
// late line asked again, telemetry left as it was, a put cut by a signal, a vanished device and
// a silent one (each told line by line, quickly, with the cause's exit code), a round trip of a
// program never written, and outcomes told by their kind.
#include "CtlFixtures.h"
#include "Pty.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <csignal>
#include <functional>
#include <string>

namespace qm::test {
namespace {

// Eleven lines that differ in every field, so a row taken from another line shows.
QByteArray DistinctProgram() {
    QByteArray text = "LINE;SETPOINT;TIME;NEXT;MODE\n";
    for (int line = 0; line < 11; ++line)
        text += QByteArray::number(line) + ';' + QByteArray::number(10 + line) + ".5;" +
                QByteArray::number(100 + line) + ';' + QByteArray::number((line + 1) % 11) + ';' +
                QByteArray::number(line % 2) + '\n';
    return text;
}

// qm7350ctl with standard error on a terminal, where it shows a transfer's progress.
class TerminalRun {
public:
    TerminalRun(const CtlProgram& ctl, const QStringList& arguments) {
        started_.start();
        process_ = ctl.Start(arguments, QString::fromStdString(pty_.SlavePath()));
    }
    // Waits until the terminal shows `text`.
    bool Shows(const QString& text) {
        const std::string wanted = text.toStdString();
        while (shown_.find(wanted) == std::string::npos) {
            const std::string more = pty_.Receive(1, std::chrono::milliseconds(kGenerousMs));
            if (more.empty())
                return false;
            shown_ += more;
        }
        return true;
    }
    void Signal(int signal) const { ::kill(static_cast<pid_t>(process_->processId()), signal); }
    // The run's end, timed from `since`; its standard error is what the terminal showed.
    CtlRun End(const QElapsedTimer& since) {
        CtlRun run = CtlProgram::Collect(*process_, since);
        for (std::string more; !(more = pty_.Receive(256, std::chrono::milliseconds(100))).empty();)
            shown_ += more;
        run.err = QByteArray::fromStdString(shown_);
        return run;
    }

private:
    static constexpr int kGenerousMs = 60000;
    Pty pty_;
    QElapsedTimer started_;
    std::unique_ptr<QProcess> process_;
    std::string shown_;
};

class CtlTransferTest : public CtlTest {
protected:
    CtlRun On(const SimServer& sim, QStringList arguments, const QByteArray& input = {}) {
        return ctl_->Run(QStringList{"--port", sim.Link()} + arguments, input);
    }
    // A put of DistinctProgram to program 4, cut by `cut` once line 3 is on its way.
    CtlRun PutCutBy(SimServer& sim, const std::function<void(TerminalRun&)>& cut, bool json,
                    qint64* msAfterCut) {
        const QString file = ctl_->WriteFile("distinct.csv", DistinctProgram());
        QStringList arguments{"--port", sim.Link(), "program", "put", "4", file};
        if (json)
            arguments << "--json";
        TerminalRun run(*ctl_, arguments);
        EXPECT_TRUE(run.Shows("строка 4 из 11"));
        QElapsedTimer cutAt;
        cutAt.start();
        cut(run);
        CtlRun result = run.End(cutAt);
        *msAfterCut = result.ms;
        return result;
    }
};

// Line 3's reply comes 1.5 s late, after its wait: the late reply is dropped, the line is asked
// again, and every row holds its own line's values.
TEST_F(CtlTransferTest, aBusyDevicesLateLineIsAskedAgainAndEveryRowIsItsOwn) {
    SimServer sim;
    ASSERT_TRUE(sim.Ready());
    const QByteArray program = DistinctProgram();
    ASSERT_EQ(On(sim, {"program", "put", "0", "-"}, program).exitCode, 0);
    ASSERT_TRUE(sim.ControlTaken("busy 1500 05 0 3"));
    const CtlRun get = On(sim, {"program", "get", "0"});
    ASSERT_EQ(get.exitCode, 0) << get.Describe();
    EXPECT_EQ(get.out, program);
}

// The transfer switches telemetry off for its lines and on again after them: the process
// ends only once that has gone out.
TEST_F(CtlTransferTest, telemetryIsOnAfterEveryGetAndPut) {
    SimServer sim;
    ASSERT_TRUE(sim.Ready());
    ASSERT_EQ(On(sim, {"telemetry", "on", "2"}).exitCode, 0);
    const QByteArray program = "0;20.0;60;1;0\n1;21.0;60;0;0\n";
    for (int run = 0; run < 20; ++run) {
        const CtlRun transfer = run % 2 == 0 ? On(sim, {"program", "get", "0"})
                                             : On(sim, {"program", "put", "5", "-"}, program);
        ASSERT_EQ(transfer.exitCode, 0) << run << ": " << transfer.Describe();
        const CtlRun status = On(sim, {"status", "--json"});
        ASSERT_EQ(status.Json()["telemetry"].toObject(), QJsonObject({{"on", true}, {"period", 2}}))
            << run << ": " << status.Describe();
    }
}

// SIGTERM while line 3 is on its way: that line is finished, none is sent after it, each line
// is told, and what the account says written is what the device holds.
TEST_F(CtlTransferTest, aPutCutBySigtermTellsEveryLineWithinFiveSeconds) {
    SimServer sim({"--latency", "200"});
    ASSERT_TRUE(sim.Ready());
    const CtlRun before = On(sim, {"program", "get", "4"});
    ASSERT_EQ(before.exitCode, 0) << before.Describe();
    qint64 ms = 0;
    const CtlRun put = PutCutBy(
        sim, [](TerminalRun& run) { run.Signal(SIGTERM); }, false, &ms);
    EXPECT_EQ(put.exitCode, 130) << put.Describe();
    EXPECT_LT(ms, kFunctionalBoundMs) << put.Describe();
    const QStringList lines = put.Out().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11) << put.Describe();
    const CtlRun after = On(sim, {"program", "get", "4"});
    const QList<QByteArray> held = after.out.split('\n');
    const QList<QByteArray> written = DistinctProgram().split('\n');
    const QList<QByteArray> old = before.out.split('\n');
    int notSent = 0;
    for (int line = 0; line < 11; ++line) {
        const QString told = lines[line];
        ASSERT_TRUE(told.startsWith(QString("строка %1: ").arg(line))) << qPrintable(told);
        if (told.contains("не отправлена: передача прервана")) {
            ++notSent;
            EXPECT_EQ(held[line + 1], old[line + 1]) << line;
        } else {
            EXPECT_TRUE(told.contains("обратно не прочитана")) << qPrintable(told);
            EXPECT_EQ(held[line + 1], written[line + 1]) << line;
        }
    }
    EXPECT_GE(notSent, 1) << put.Describe();
    EXPECT_LE(notSent, 7) << put.Describe();
    EXPECT_TRUE(put.Err().contains("запись программы 4 не закончена: прервано")) << put.Describe();
}

// The device vanishes (its terminal hangs up) while line 3 is on its way.
TEST_F(CtlTransferTest, aPutCutByAVanishedDeviceSaysTheLinkWasLost) {
    SimServer sim({"--latency", "200"});
    ASSERT_TRUE(sim.Ready());
    qint64 ms = 0;
    const CtlRun put = PutCutBy(
        sim, [&sim](TerminalRun&) { sim.Control("pull 60"); }, true, &ms);
    EXPECT_EQ(put.exitCode, 4) << put.Describe();
    EXPECT_LT(ms, kFunctionalBoundMs) << put.Describe();
    const QJsonObject json = put.Json();
    EXPECT_EQ(json["stopped"].toString(), "link_lost") << put.Describe();
    const QJsonArray lines = json["lines"].toArray();
    ASSERT_EQ(lines.size(), 11) << put.Describe();
    EXPECT_EQ(lines[0].toObject()["status"].toString(), "not_read_back") << put.Describe();
    EXPECT_EQ(lines[10].toObject()["status"].toString(), "not_sent") << put.Describe();
    for (const QJsonValue& line : lines)
        EXPECT_NE(line.toObject()["status"].toString(), "read_back_differs") << put.Describe();
    EXPECT_TRUE(put.Err().contains("связь с термостатом потеряна")) << put.Describe();
}

// The device falls silent while line 3 is on its way: the put stops at that line, instead of
// waiting out each of the rest.
TEST_F(CtlTransferTest, aPutCutByASilentDeviceStopsAtTheLineWithoutAnswer) {
    SimServer sim({"--latency", "200"});
    ASSERT_TRUE(sim.Ready());
    qint64 ms = 0;
    const CtlRun put = PutCutBy(
        sim, [&sim](TerminalRun&) { sim.Control("silent on"); }, false, &ms);
    EXPECT_EQ(put.exitCode, 4) << put.Describe();
    EXPECT_LT(ms, kFunctionalBoundMs) << put.Describe();
    EXPECT_TRUE(put.Err().contains("не ответил на строку")) << put.Describe();
    const QStringList lines = put.Out().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11) << put.Describe();
    EXPECT_TRUE(lines[10].startsWith("строка 10: не отправлена: термостат не ответил на строку"))
        << put.Describe();
}

// A fresh device holds nothing in program 3: read and written back, it changes nothing and
// succeeds, as the manual's example has it; a written program copies line for line.
TEST_F(CtlTransferTest, aRoundTripCopiesAProgramWrittenOrNot) {
    SimServer sim;
    ASSERT_TRUE(sim.Ready());
    const CtlRun fresh = On(sim, {"program", "get", "3"});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.Describe();
    const CtlRun back = On(sim, {"program", "put", "4", "-"}, fresh.out);
    EXPECT_EQ(back.exitCode, 0) << back.Describe();
    EXPECT_EQ(back.Out().count("пустая (время 0), не записывается"), 11) << back.Describe();

    ASSERT_EQ(On(sim, {"program", "put", "3", "-"}, "0;25.0;600;1;0\n1;40.0;1200;0;0\n").exitCode,
              0);
    const CtlRun three = On(sim, {"program", "get", "3"});
    const CtlRun copy = On(sim, {"program", "put", "4", "-"}, three.out);
    EXPECT_EQ(copy.exitCode, 0) << copy.Describe();
    EXPECT_EQ(copy.Out().count("записана и подтверждена"), 2) << copy.Describe();
    EXPECT_EQ(On(sim, {"program", "get", "4"}).out, three.out);
}

// A command written and never answered may have been taken: told so, with its own exit code.
TEST_F(CtlTransferTest, aCommandSentButNotAnsweredMayHaveBeenTaken) {
    SimServer sim;
    ASSERT_TRUE(sim.Ready());
    ASSERT_TRUE(sim.ControlTaken("busy 3000 08 30.0"));
    const CtlRun run = On(sim, {"--timeout", "1", "setpoint", "30.0"});
    EXPECT_EQ(run.exitCode, 9) << run.Describe();
    EXPECT_TRUE(run.Err().contains("отправлена, но ответа нет")) << run.Describe();
    EXPECT_TRUE(run.Err().contains("мог её выполнить")) << run.Describe();
}

// The start's own limits reply is no answer to "06": only what came after its write is shown.
TEST_F(CtlTransferTest, sendShowsOnlyWhatCameAfterItsCommand) {
    SimServer sim;
    ASSERT_TRUE(sim.Ready());
    CtlRun run = On(sim, {"send", "06"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_EQ(run.Out().split('\n', Qt::SkipEmptyParts).size(), 1) << run.Describe();
    EXPECT_TRUE(run.Out().startsWith("<06 ")) << run.Describe();
    run = On(sim, {"send", "06", "--json"});
    const QJsonArray frames = run.Json()["frames"].toArray();
    ASSERT_EQ(frames.size(), 1) << run.Describe();
    EXPECT_EQ(frames[0].toString(), run.Json()["reply"].toString()) << run.Describe();
}

} // namespace
} // namespace qm::test
