// SPDX-License-Identifier: GPL-3.0-or-later
// A report from files on disk: the files told apart, a run split over files put in order, the
// SHA-256 of each, the event log of the period, the refusals and the lack of data, the JSON.
#include "ReportSources.h"
#include "ReportJson.h"
#include "ReportText.h"
#include "TelemetryJournal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The fixed day of all lines and file times here, so that no expected value depends on when the
// test runs.
const QDate kDay(2026, 12, 16);

// Writes real files into a temporary directory and makes reports from them. Each test gets a
// fixture of its own, so the same file name can be used again in another test.
class ReportSourcesTest : public ::testing::Test {
protected:
    // Returns the full path. The file is closed, and its bytes written out, when `file` goes out
    // of scope, so the report can read it as soon as this returns.
    QString Write(const QString& name, const QByteArray& text) {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    // Lines a second apart from 10:00:00 + `from` s, device time `from` on.
    static QByteArray Lines(int from, int count, double temperature, const char* conditions) {
        // `conditions` is the tail of five fields: "35;1;;-90;90" is set point 35, regulation on,
        // no program, limits -90 and 90, while ";;;;" leaves all five empty. A second call with
        // `from` at the end of the first carries on both the clock and the device time.
        QByteArray text;
        for (int i = from; i < from + count; ++i)
            text += kDay.toString(Qt::ISODate).toLatin1() + ';' +
                    QTime(10, 0).addSecs(i).toString(Qt::ISODate).toLatin1() + ';' +
                    QByteArray::number(i) + ";22;" + QByteArray::number(temperature) +
                    ";31;0;0;0;" + conditions + "\r\n";
        return text;
    }
    // Who made the report, and when, is passed in as fixed values and not taken from the machine.
    static ReportMaker Maker() {
        return {QStringLiteral("lab"), QStringLiteral("bench3"), QStringLiteral("0.1.0"),
                QDateTime(kDay, QTime(12, 0))};
    }
    // `files` are the ones asked for by name; `candidates` are event logs that are used only if
    // they fit the run.
    ReportOutcome Make(const QStringList& files, const QStringList& candidates = {}) {
        ReportRequest request;
        request.files = files;
        request.eventLogCandidates = candidates;
        return MakeReport(request, Maker());
    }

    // Removes itself and the files in it when the test's fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(ReportSourcesTest, aRunSplitOverFilesIsReadInTheOrderOfItsLines) {
    // For its first minute the bath is at 30 with a set point of 35, outside the band; the second
    // file starts right where this one ends and is at the set point throughout.
    const QByteArray first = JournalHeaderLine() + Lines(0, 60, 30.0, "35;1;;-90;90");
    const QByteArray second = JournalHeaderLine() + Lines(60, 60, 35.0, "35;1;;-90;90");
    const QString a = Write(QStringLiteral("QM7350 SN 1 2026-12-16 10-00-00.csv"), first);
    const QString b = Write(QStringLiteral("QM7350 SN 1 2026-12-16 10-01-00.csv"), second);
    // The files are given in the wrong order on purpose; the checks below hold only if they are
    // sorted by their lines.
    const ReportOutcome outcome = Make({b, a});
    ASSERT_TRUE(outcome.report) << outcome.error.toStdString();
    const RunReport& r = *outcome.report;
    // The identity is what stands before the date in the file names.
    EXPECT_EQ(r.identity, QStringLiteral("QM7350 SN 1"));
    EXPECT_EQ(r.figures.samples, 120);
    // 120 lines a second apart span 119 s, from second 0 to second 119.
    EXPECT_EQ(r.figures.duration, 119.0);
    // Set point and regulation do not change at the file border, so the step runs on over both
    // files. It settles at the first line of the second one, at 60 s.
    ASSERT_EQ(r.figures.steps.size(), 1u);
    EXPECT_EQ(r.figures.steps[0].settledAfter, 60.0);
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_EQ(r.files[0].path, a);
    // The digest covers the file's bytes as they lie on disk, header included, written as hex
    // digits.
    EXPECT_EQ(r.files[0].sha256,
              QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(r.files[1].sha256,
              QCryptographicHash::hash(second, QCryptographicHash::Sha256).toHex());
    // 10:00:00 plus 119 s.
    EXPECT_EQ(LocalTimeText(r, r.figures.endClock), QStringLiteral("2026-12-16 10:01:59"));
}

TEST_F(ReportSourcesTest, refusalsNameTheFileAndItsLine) {
    // A file with another kind of header: the error has to give both the file's name and the line
    // that was found in place of a journal's header.
    const QString program = Write(QStringLiteral("ramp.csv"), "LINE;SETPOINT;TIME;NEXT;MODE\n");
    ReportOutcome outcome = Make({program});
    EXPECT_FALSE(outcome.report);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("ramp.csv"))) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("LINE;SETPOINT;TIME;NEXT;MODE")));

    // This file was never written, so the refusal comes from opening it and there is no line to
    // quote.
    outcome = Make({dir_.filePath(QStringLiteral("missing.csv"))});
    EXPECT_FALSE(outcome.report);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("missing.csv")));

    // Only a header, or only damaged lines: no data, and no report.
    const QString empty = Write(QStringLiteral("empty.csv"), JournalHeaderLine());
    const QString damaged = Write(QStringLiteral("damaged.csv"), JournalHeaderLine() + "x;y\r\n");
    // Neither file is refused by itself, as both have a proper header; the report fails because
    // together they hold no sample. The error quotes the damaged line as the reason.
    outcome = Make({empty, damaged});
    EXPECT_FALSE(outcome.report);
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("damaged.csv")))
        << outcome.error.toStdString();
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("x;y")));
}

TEST_F(ReportSourcesTest, damagedLinesAreCountedInTheReport) {
    const QString file =
        Write(QStringLiteral("run.csv"), JournalHeaderLine() + Lines(0, 3, 35.0, ";;;;") +
                                             "junk\r\n" + Lines(3, 2, 35.0, ";;;;"));
    const ReportOutcome outcome = Make({file});
    ASSERT_TRUE(outcome.report);
    EXPECT_EQ(outcome.report->skipped, 1);
    EXPECT_EQ(outcome.report->files[0].reading.firstSkippedLine, 5);
    const QJsonObject json = ReportJson(*outcome.report);
    EXPECT_EQ(json[QStringLiteral("skipped")].toInteger(), 1);
    EXPECT_EQ(json[QStringLiteral("samples")].toInteger(), 5);
    // isNull is true only for a key that is there with the value null. A missing key reads as
    // undefined and would fail here.
    EXPECT_TRUE(json[QStringLiteral("setpoint")].isNull()) << "no set point recorded or given";
    EXPECT_TRUE(json[QStringLiteral("settled_after_s")].isNull());
}

// The window's own event log is used only where it has rows of the run's period; one given on
// the command line is always listed.
TEST_F(ReportSourcesTest, eventLogsOfThePeriodGiveAlarmsAndLosses) {
    // The run covers 10:00:00 to 10:01:59; the log below is laid around that period.
    const QString run =
        Write(QStringLiteral("run.csv"), JournalHeaderLine() + Lines(0, 120, 35.0, "35;1;;-90;90"));
    // Rows are separated by tabs and carry a time of day without a date. Status 0x0040 stands for
    // no alarm and 0x0041 for one. The two rows with only a text say that the link to the device
    // was lost and then restored.
    const QByteArray log = "09:59:50.000\tPID\tOn\t35.0\t35.0\t31.0\t22.0\t0x0040\tok\t\r\n"
                           "10:00:30.500\tPID\tOn\t35.0\t35.0\t31.0\t22.0\t0x0041\theat sink\t\r\n"
                           "10:00:40.000\tPID\tOn\t35.0\t35.0\t31.0\t22.0\t0x0040\tok\t\r\n"
                           "10:01:00.000\t\t\t\t\t\t\t\tСвязь с устройством потеряна\t\r\n"
                           "10:01:05.000\t\t\t\t\t\t\t\tСвязь восстановлена\t\r\n"
                           "not a row\r\n";
    const QString current = Write(QStringLiteral("EventLog.log"), log);
    QFile file(current);
    // A file time can only be set on an open file. ReadWrite leaves the content as it is, while
    // WriteOnly would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The rows have no date, so the file's time is set to just after the run, on the same day.
    ASSERT_TRUE(file.setFileTime(QDateTime(kDay, QTime(10, 2)), QFileDevice::FileModificationTime));
    file.close();
    // Its only row, at 08:00, lies outside the run's hours on whatever day it is placed, although
    // it does show an alarm.
    const QString old = Write(QStringLiteral("EventLog.bak"),
                              "08:00:00.000\tPID\tOn\t35.0\t35.0\t31.0\t22.0\t0x0041\tx\t\r\n");

    ReportOutcome outcome = Make({run}, {current, old});
    ASSERT_TRUE(outcome.report) << outcome.error.toStdString();
    const RunFigures& f = outcome.report->figures;
    ASSERT_TRUE(f.eventLogRead);
    ASSERT_EQ(f.alarms.size(), 1u);
    EXPECT_EQ(f.alarms[0].text, QStringLiteral("heat sink"));
    // 10:00:30.500 is 30.5 s after the first line, and the alarm ends with the 0x0040 row at 40 s.
    EXPECT_DOUBLE_EQ(f.alarms[0].time, 30.5);
    EXPECT_EQ(f.alarms[0].until, 40.0);
    ASSERT_EQ(f.linkLosses.size(), 1u);
    // Lost at 60 s and restored at 10:01:05, which is 65 s into the run.
    EXPECT_EQ(f.linkLosses[0].restored, 65.0);
    ASSERT_EQ(outcome.report->files.size(), 2u) << "the old log has nothing of the period";
    // The first file is the run itself and the second the current log, whose "not a row" line is
    // counted like a damaged journal line.
    EXPECT_EQ(outcome.report->files[1].reading.skipped, 1);
    const QJsonObject json = ReportJson(*outcome.report);
    EXPECT_EQ(json[QStringLiteral("alarms")].toArray().size(), 1);
    // The first 19 characters reach as far as the seconds; what follows them is not checked here.
    EXPECT_EQ(json[QStringLiteral("alarms")][0][QStringLiteral("at")].toString().left(19),
              QStringLiteral("2026-12-16T10:00:30"));

    // Without a log nothing is known of alarms: null, not an empty list.
    outcome = Make({run});
    ASSERT_TRUE(outcome.report);
    EXPECT_TRUE(ReportJson(*outcome.report)[QStringLiteral("alarms")].isNull());
    EXPECT_TRUE(ReportJson(*outcome.report)[QStringLiteral("link_losses")].isNull());
    // A log named on the command line is listed even when it has nothing of the period.
    outcome = Make({run, old});
    ASSERT_TRUE(outcome.report);
    ASSERT_EQ(outcome.report->files.size(), 2u);
    // The old log was read and is listed, but gave nothing. It therefore must not count as a log
    // that was read, or the report would claim to know that there were no alarms.
    EXPECT_FALSE(outcome.report->files[1].used);
    EXPECT_FALSE(outcome.report->figures.eventLogRead);
}

TEST_F(ReportSourcesTest, progressCanStopTheReading) {
    const QString run =
        Write(QStringLiteral("run.csv"), JournalHeaderLine() + Lines(0, 100, 35.0, ";;;;"));
    ReportRequest request;
    request.files = {run};
    // Different start values make the check for equality fail if the callback is never called.
    qint64 last = -1, total = 0;
    ReportOutcome outcome = MakeReport(request, Maker(), [&](qint64 done, qint64 all) {
        last = done;
        total = all;
        return true;
    });
    EXPECT_TRUE(outcome.report);
    // The last call must report everything as done, and with a single file the total is that
    // file's size in bytes.
    EXPECT_EQ(last, total);
    EXPECT_EQ(total, QFileInfo(run).size());
    // Returning false stops the work. `cancelled` tells this apart from a refusal, which also
    // leaves no report.
    outcome = MakeReport(request, Maker(), [](qint64, qint64) { return false; });
    EXPECT_FALSE(outcome.report);
    EXPECT_TRUE(outcome.cancelled);
}

// The keys a LIMS reads, with their types.
TEST_F(ReportSourcesTest, jsonKeysHaveFixedTypes) {
    // All five conditions are filled in and the bath is on its set point from the first line, so
    // that every figure below has a value and none turns to null.
    const QString run =
        Write(QStringLiteral("run.csv"), JournalHeaderLine() + Lines(0, 10, 35.0, "35;1;2;-90;90"));
    const ReportOutcome outcome = Make({run});
    ASSERT_TRUE(outcome.report);
    const QJsonObject json = ReportJson(*outcome.report);
    // JSON has one number type, so isDouble holds for counts as well as for measured figures.
    for (const char* key : {"samples", "skipped", "mean", "min", "max", "duration_s", "period_s",
                            "stability", "settled_after_s", "mean_deviation", "setpoint", "band",
                            "stability_window_s", "outside_limits_s"})
        EXPECT_TRUE(json[QLatin1String(key)].isDouble()) << key;
    // The name run.csv holds no identity and the request gives no set point. Both keys must still
    // be present, as null.
    for (const char* key : {"identity", "setpoint_given"})
        EXPECT_TRUE(json[QLatin1String(key)].isNull()) << key;
    for (const char* key : {"user", "host", "version", "created", "start", "end"})
        EXPECT_TRUE(json[QLatin1String(key)].isString()) << key;
    for (const char* key : {"sha256", "files", "steps", "gaps", "programs"})
        EXPECT_TRUE(json[QLatin1String(key)].isArray()) << key;
    // SHA-256 has 32 bytes, written as two hex digits each.
    EXPECT_EQ(json[QStringLiteral("sha256")][0].toString().size(), 64);
    EXPECT_EQ(json[QStringLiteral("programs")][0].toInt(), 2);
    EXPECT_TRUE(json[QStringLiteral("stability_shortened")].isBool());
    EXPECT_EQ(json[QStringLiteral("user")].toString(), QStringLiteral("lab"));
}

// Regulation comes on at 20 s and the bath is within the band from 50 s: the step settled 30 s
// after its start, the run 50 s after its first line.
TEST_F(ReportSourcesTest, jsonCountsTheRunsSettlingFromItsFirstLine) {
    // The first 20 lines have the running flag at 0 and belong to no step. From 20 s on, 34.0 is
    // still outside the band of 0.1 around 35, and 35.05 at 50 s is inside it.
    const QString run =
        Write(QStringLiteral("run.csv"), JournalHeaderLine() + Lines(0, 20, 30.0, "35;0;;-90;90") +
                                             Lines(20, 30, 34.0, "35;1;;-90;90") +
                                             Lines(50, 10, 35.05, "35;1;;-90;90"));
    const ReportOutcome outcome = Make({run});
    ASSERT_TRUE(outcome.report);
    const QJsonObject json = ReportJson(*outcome.report);
    // The step starts 20 s into the run and settles 30 s later, so the run's own figure is 20 + 30
    // = 50.
    EXPECT_DOUBLE_EQ(json[QStringLiteral("settled_after_s")].toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(json[QStringLiteral("steps")][0][QStringLiteral("settled_after_s")].toDouble(),
                     30.0);
}

TEST(ReportNamesTest, identityAndStartInTheFileNames) {
    // Directory, date, time and extension are taken off; spaces and digits within the identity
    // stay.
    EXPECT_EQ(IdentityOfJournalName(
                  QStringLiteral("/d/QM7350 FW 2.14 SN 004711 2026-12-16 10-00-00.csv")),
              QStringLiteral("QM7350 FW 2.14 SN 004711"));
    // The number in brackets after the time goes as well.
    EXPECT_EQ(IdentityOfJournalName(QStringLiteral("QM 2026-12-16 10-00-00 (2).csv")),
              QStringLiteral("QM"));
    // Without a date and time in the name there is no identity, and the result is empty.
    EXPECT_EQ(IdentityOfJournalName(QStringLiteral("run.csv")), QString());
    // A slash would split the name into a directory and a file, so it becomes an underscore.
    EXPECT_EQ(ReportFileName(QStringLiteral("QM7350 SN 1/2"), QDateTime(kDay, QTime(9, 5, 7))),
              QStringLiteral("QM7350 SN 1_2 20261216T090507.pdf"));
    // With no identity the name starts with a fixed word, so that it never begins with the time.
    EXPECT_EQ(ReportFileName({}, QDateTime(kDay, QTime(9, 5, 7))),
              QStringLiteral("QM7350 20261216T090507.pdf"));
}

} // namespace
} // namespace qm
