// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixtures of qm7350ctl's process tests: one copy of the program for a suite, run against
// nothing, against --simulate, or against qm7350-sim on its pseudo-terminal.

#include "CtlProcess.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace qm::test {

constexpr int kFunctionalBoundMs = 5000; // "quickly": a bound on function, not a benchmark

// Eleven lines whose write commands hold "02 1" ("05 4 0 25.00 102 1 0").
inline QByteArray ProgramHoldingTheTelemetrySwitch() {
    QByteArray text = "LINE;SETPOINT;TIME;NEXT;MODE\n";
    for (int line = 0; line < 11; ++line)
        text += QByteArray::number(line) + ';' + QByteArray::number(20 + line) + ".5;102;" +
                QByteArray::number((line + 1) % 11) + ';' + QByteArray::number(line % 2) + '\n';
    return text;
}

class CtlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ctl_ = new CtlProgram(); }
    static void TearDownTestSuite() {
        delete ctl_;
        ctl_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ctl_->Ready()); }

    static CtlRun Simulated(QStringList arguments, const QByteArray& input = {}) {
        return ctl_->Run(QStringList{"--simulate"} + arguments, input);
    }

    inline static CtlProgram* ctl_ = nullptr;
};

class CtlSimTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        ASSERT_TRUE(sim_.Ready());
    }
    CtlRun Serial(QStringList arguments, const QByteArray& input = {}) {
        return ctl_->Run(QStringList{"--port", sim_.Link()} + arguments, input);
    }
    QJsonObject Status() {
        const CtlRun run = Serial({"status", "--json"});
        EXPECT_EQ(run.exitCode, 0) << run.Describe();
        return run.Json();
    }

    SimServer sim_;
};

} // namespace qm::test
