// SPDX-License-Identifier: GPL-3.0-or-later
// What watch writes and prints, against qm7350-sim sped up: --csv takes its path as given, a
// full disk and a journal that cannot be written are told and end with exit code 10, the
// output's times carry their offset and the raw values are left empty outside master mode;
// and a file name that is no UTF-8 still opens.
#include "CtlFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace qm::test {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ten device seconds a second: a line every 0.1 s at a period of 1 s.
class CtlWatchTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        ASSERT_TRUE(sim_.Ready());
    }
    CtlRun Watch(QStringList arguments) {
        return ctl_->Run(
            QStringList{"--port", sim_.Link(), "watch", "--period", "1", "--for", "1.5"} +
            arguments);
    }

    SimServer sim_{{"--time-scale", "10"}};
};

TEST_F(CtlWatchTest, csvTakesThePathAsGivenAndNeverOverwritesUnasked) {
    const QString folder = ctl_->FilePath("runs");
    QDir().mkpath(folder);
    CtlRun run = Watch({"--csv", folder});
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_TRUE(run.Err().contains(folder + ": это папка")) << run.Describe();

    const QString taken = ctl_->WriteFile("taken", "keep me\n");
    run = Watch({"--csv", taken});
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_TRUE(run.Err().contains("--force")) << run.Describe();
    EXPECT_EQ(ReadAll(taken), "keep me\n");
    EXPECT_EQ(QDir(ctl_->Folder()).entryList({"taken*"}, QDir::Files), QStringList({"taken"}));

    run = Watch({"--csv", taken, "--force"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QByteArray written = ReadAll(taken);
    EXPECT_TRUE(written.startsWith("DATE;TIME;DEVICE_TIME;")) << written.constData();
    EXPECT_GE(written.count("\r\n"), 2) << written.constData();

    // A pipe is written as it is: the lines come twice, once with CR LF.
    run = Watch({"--csv", "/dev/stdout"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    EXPECT_EQ(run.out.count("DATE;TIME;"), 2) << run.Describe();
    EXPECT_TRUE(run.out.contains("\r\n")) << run.Describe();
}

// A disk that is full from the start: told once, by its path, and nothing is sent.
TEST_F(CtlWatchTest, aFullDiskAtTheStartIsToldOnce) {
    const CtlRun run = Watch({"--csv", "/dev/full"});
    EXPECT_EQ(run.exitCode, 10) << run.Describe();
    EXPECT_EQ(run.Err().count("/dev/full"), 1) << run.Describe();
    EXPECT_TRUE(run.out.isEmpty()) << run.Describe();
}

// The file may grow to 1 KiB (ulimit -f): the write that crosses it is cut back to the last
// whole line, and the watch ends saying so.
TEST_F(CtlWatchTest, aDiskFillingUpEndsTheWatchWithWholeLines) {
    const QString csv = ctl_->FilePath("limited.csv");
    QFile::remove(csv);
    QProcess shell;
    shell.start("bash", {"-c", "ulimit -f 1; exec \"$0\" \"$@\"", ctl_->FilePath("qm7350ctl"),
                         "--port", sim_.Link(), "watch", "--period", "1", "--csv", csv});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_EQ(shell.exitCode(), 10) << qPrintable(err);
    EXPECT_TRUE(err.contains(csv)) << qPrintable(err);
    const QByteArray written = ReadAll(csv);
    EXPECT_LE(written.size(), 1024);
    EXPECT_GE(written.count("\r\n"), 2) << written.constData();
    EXPECT_TRUE(written.endsWith("\r\n")) << written.constData();
}

// The data folder's Telemetry is a file: the journal cannot be written there.
TEST_F(CtlWatchTest, aJournalThatCannotBeWrittenIsToldAndEndsWithTen) {
    CtlProgram own;
    ASSERT_TRUE(own.Ready());
    own.WriteFile("Telemetry", "not a folder\n");
    const CtlRun run = own.Run({"--port", sim_.Link(), "watch", "--period", "1", "--for", "1.5"});
    EXPECT_EQ(run.exitCode, 10) << run.Describe();
    EXPECT_EQ(run.Err().count("телеметрический журнал не записывается"), 1) << run.Describe();
    EXPECT_GE(run.out.count('\n'), 3) << "the lines still come: " << run.Describe();
}

TEST_F(CtlWatchTest, timesCarryTheirOffsetAndRawValuesAreLeftOutsideMasterMode) {
    CtlRun run = Watch({"--json"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QString time =
        QJsonDocument::fromJson(run.out.split('\n').value(0)).object()["time"].toString();
    EXPECT_TRUE(
        QRegularExpression(R"(T\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)$)").match(time).hasMatch())
        << qPrintable(time);

    run = Watch({});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QStringList lines = run.Out().split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << run.Describe();
    EXPECT_TRUE(lines[0].endsWith("R_AMBIENT;R_MAIN;R_HEATSINK")) << run.Describe();
    EXPECT_TRUE(lines[1].endsWith(";;;")) << run.Describe();
    EXPECT_EQ(lines[1].count(';'), lines[0].count(';')) << run.Describe();
}

// "\xff.csv" is no UTF-8: the name is opened by its own bytes.
TEST_F(CtlTest, aFileNameThatIsNoUtf8StillOpens) {
    const QByteArray name = QFile::encodeName(ctl_->Folder()) + "/\xff.csv";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray text = "0;20.0;60;0;0\n";
    ASSERT_EQ(::write(fd, text.constData(), text.size()), text.size());
    ::close(fd);
    QProcess shell;
    shell.start("bash", {"-c", "exec \"$0\" program check \"$1\"$'\\xff.csv'",
                         ctl_->FilePath("qm7350ctl"), ctl_->Folder() + "/"});
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().constData();
    EXPECT_TRUE(shell.readAllStandardOutput().contains("строка 0: верна"));
    ::unlink(name.constData());
}

} // namespace
} // namespace qm::test
