// SPDX-License-Identifier: GPL-3.0-or-later
// What qm7350ctl prints for a person, without a device.
#include "CtlOutput.h"
#include "KnownState.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(CtlOutput, numbersUseAPointWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(Degrees(-12.25), "-12.3");
    EXPECT_TRUE(RegulationText(KnownState().values).join('\n').contains("25.5"));
    EXPECT_FALSE(LimitsText(-20.5, 80).contains(','));
    EXPECT_TRUE(ProgramStateText(KnownState().values).contains("25.0"));
    QLocale::setDefault(QLocale::c());
}

} // namespace
} // namespace qm
