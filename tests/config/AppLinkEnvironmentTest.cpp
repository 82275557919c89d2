// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppLinkEnvironment.h"
#include "FormatSettings.h"
#include "Messages.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks that message texts come out as UTF-8, empty for ids 0 and 37, and that an environment
// made before the formats change still reports the current separators.
TEST(AppLinkEnvironment, MessagesAsUtf8) {
    const AppLinkEnvironment env;
    EXPECT_EQ(env.LoadStr(31), "Неизвестная команда");
    EXPECT_EQ(env.LoadStr(11), LoadStr2(11).toStdString());
    EXPECT_EQ(env.LoadStr(0), "");
    EXPECT_EQ(env.LoadStr(37), "");
}

TEST(AppLinkEnvironment, SeparatorsFollowTheFormats) {
    const AppLinkEnvironment env;
    // The record outlives each test, so values left by an earlier one are cleared.
    AppFormatSettings() = {};
    EXPECT_EQ(env.DecimalSeparator(), '.'); // not filled yet
    FillFormatSettings(1031);
    EXPECT_EQ(env.DecimalSeparator(), ',');
    FillFormatSettings(1033);
    EXPECT_EQ(env.DecimalSeparator(), '.');
    EXPECT_EQ(env.TimeSeparator(), ':');
}

} // namespace
} // namespace qm
