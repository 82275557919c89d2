// SPDX-License-Identifier: GPL-3.0-or-later
// qm7350ctl report end to end: a run recorded by qm7350ctl watch --csv from qm7350-sim, its
// figures against a reckoning of their own from the CSV, and its PDF drawn by qm7350-report
// and rendered by pdftoppm.
#include "CtlProcess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm::test {
namespace {

constexpr double kSetPoint = 35.0;
constexpr double kBand = 0.1;
constexpr double kWindow = 1800.0;
constexpr double kSlack = 1e-9;

struct Line {
    double time;
    double temperature;
};

// The lines of a journal: device seconds and the main temperature, by the header's columns.
std::vector<Line> LinesOf(const QByteArray& csv) {
    QList<QByteArray> rows = csv.split('\n');
    const QList<QByteArray> header = rows.takeFirst().trimmed().split(';');
    const qsizetype device = header.indexOf("DEVICE_TIME"), main = header.indexOf("T_MAIN");
    std::vector<Line> lines;
    for (const QByteArray& row : rows) {
        const QList<QByteArray> fields = row.trimmed().split(';');
        if (fields.size() == header.size())
            lines.push_back({fields[device].toDouble(), fields[main].toDouble()});
    }
    return lines;
}

// What the report must say, reckoned here the plain way.
struct Expected {
    qint64 samples = 0;
    double mean = 0, min = 0, max = 0, settledAfter = 0, stability = 0;
};

Expected Reckon(const std::vector<Line>& lines) {
    Expected e;
    e.samples = static_cast<qint64>(lines.size());
    e.min = e.max = lines.front().temperature;
    double sum = 0;
    std::size_t settled = 0; // the first line after the last one outside the band
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sum += lines[i].temperature;
        e.min = std::min(e.min, lines[i].temperature);
        e.max = std::max(e.max, lines[i].temperature);
        if (std::abs(lines[i].temperature - kSetPoint) > kBand + kSlack)
            settled = i + 1;
    }
    e.mean = sum / static_cast<double>(lines.size());
    e.settledAfter = lines[settled].time - lines.front().time;
    const double from = std::max(lines.back().time - kWindow, lines[settled].time);
    double low = lines.back().temperature, high = low;
    for (const Line& line : lines)
        if (line.time >= from) {
            low = std::min(low, line.temperature);
            high = std::max(high, line.temperature);
        }
    e.stability = (high - low) / 2;
    return e;
}

class CtlReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ctl_.Ready());
        ASSERT_TRUE(sim_.Ready());
    }
    CtlRun Serial(const QStringList& arguments) {
        return ctl_.Run(QStringList{"--port", sim_.Link()} + arguments);
    }

    CtlProgram ctl_;
    SimServer sim_{{QStringLiteral("--time-scale"), QStringLiteral("60")}};
};

// Twelve minutes of device time: the bath heats from 22 °C towards the set point and holds it.
TEST_F(CtlReportTest, reportOfARecordedRunMatchesItsOwnReckoningAndRendersAsAPdf) {
    ASSERT_EQ(Serial({"setpoint", "35"}).exitCode, 0);
    ASSERT_EQ(Serial({"start"}).exitCode, 0);
    const QString csv = ctl_.FilePath("run.csv");
    const CtlRun watched = Serial({"watch", "--for", "12", "--period", "1", "--csv", csv});
    ASSERT_EQ(watched.exitCode, 0) << watched.Describe();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::vector<Line> lines = LinesOf(bytes);
    ASSERT_GT(lines.size(), 100u);
    const Expected e = Reckon(lines);

    const CtlRun run = ctl_.Run({"report", csv, "--setpoint", "35", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    const QJsonObject json = run.Json();
    EXPECT_EQ(json["samples"].toInteger(), e.samples) << run.Describe();
    EXPECT_NEAR(json["mean"].toDouble(), e.mean, 1e-9);
    EXPECT_DOUBLE_EQ(json["min"].toDouble(), e.min);
    EXPECT_DOUBLE_EQ(json["max"].toDouble(), e.max);
    EXPECT_DOUBLE_EQ(json["settled_after_s"].toDouble(), e.settledAfter) << run.Describe();
    EXPECT_NEAR(json["stability"].toDouble(), e.stability, 1e-9) << run.Describe();
    EXPECT_EQ(json["sha256"].toArray(),
              QJsonArray{QString::fromLatin1(
                  QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())});

    const QString pdf = ctl_.FilePath("run.pdf");
    const CtlRun page = ctl_.Run({"report", csv, "--pdf", pdf});
    ASSERT_EQ(page.exitCode, 0) << page.Describe();
    QProcess render;
    render.start("pdftoppm",
                 {"-png", "-r", "50", "-f", "1", "-l", "1", pdf, ctl_.FilePath("page")});
    ASSERT_TRUE(render.waitForFinished());
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(ctl_.FilePath("page-1.png")));
}

// No data is no PDF: a clear message and exit 2, and no file appears.
TEST_F(CtlReportTest, aJournalWithoutLinesWritesNoPdf) {
    const QString csv = ctl_.WriteFile(
        "empty.csv", "DATE;TIME;DEVICE_TIME;T_AMBIENT;T_MAIN;T_HEATSINK;R_AMBIENT;R_MAIN;"
                     "R_HEATSINK;SETPOINT;RUNNING;PROGRAM;LIMIT_LOW;LIMIT_HIGH\r\n");
    const QString pdf = ctl_.FilePath("none.pdf");
    const CtlRun run = ctl_.Run({"report", csv, "--pdf", pdf});
    EXPECT_EQ(run.exitCode, 2) << run.Describe();
    EXPECT_TRUE(run.Err().contains("Нет ни одной строки телеметрии")) << run.Describe();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
} // namespace qm::test
