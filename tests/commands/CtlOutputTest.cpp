// SPDX-License-Identifier: GPL-3.0-or-later
// What qm7350ctl prints for a person, without a device.
#include "CtlOutput.h"
#include "KnownState.h"
#include "StateJson.h"
#include "StatusText.h"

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

// The text names the mode as the JSON does, not by the window's controller name.
TEST(CtlOutput, theModeIsNamedAsTheJsonNamesIt) {
    struct Case {
        int mode;
        const char* json;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "temperature", "регулирование температуры"}, Case{1, "program", "программа"}}) {
        DeviceValues v = KnownState().values;
        v.mode = c.mode;
        EXPECT_EQ(RegulationJson(v)["mode"].toString(), c.json);
        EXPECT_EQ(RegulationText(v).value(0),
                  QString("Режим: %1, %2").arg(QString::fromUtf8(c.text), RunStateName(true)));
    }
}

} // namespace
} // namespace qm
