// SPDX-License-Identifier: GPL-3.0-or-later
// The status word's texts and flags, and the regulation commands' texts.
#include "Messages.h"
#include "RegulationCommands.h"
#include "StatusText.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace qm {
namespace {

// The status text of messages, each followed by "; ", the last by `last`.
QString Texts(std::initializer_list<int> messages, const char* last = "; ") {
    QString text;
    // Counts the messages still to be added, so that only the final one is followed by `last`.
    // Texts({13, 22}, ";") gives message 13, "; ", message 22, ";".
    int left = static_cast<int>(messages.size());
    for (int id : messages)
        text += LoadStr2(id) + QLatin1String(--left == 0 ? last : "; ");
    return text;
}

// The text, caption, alarmPaints and master fields are compared with what DecodeStatusWord
// returns. The error and local fields are compared with what JournalFlagsOf reads back from the
// decoded device status.
struct StatusCase {
    std::uint16_t word;
    QString text;
    CaptionSuffix caption;
    int alarmPaints;
    bool master;
    bool error;
    bool local;
};

TEST(StatusWord, EachWordGivesItsTextCaptionAlarmAndRowFlags) {
    // Bit 0x0040 chooses message 13 over 12 and clears local. Master mode takes the caption even
    // from a device under local control: 0x0080 has text 12 and local set, yet its caption is
    // MasterMode. The bits of 0xFE08 change nothing against 0x0000.
    const StatusCase cases[] = {
        {0x0000, Texts({12}), CaptionSuffix::LocalControl, 0, false, false, true},
        {0x0041, Texts({16, 13}), CaptionSuffix::None, 1, false, true, false},
        {0x00C0, Texts({13, 17}), CaptionSuffix::MasterMode, 0, true, false, false},
        {0x0080, Texts({12, 17}), CaptionSuffix::MasterMode, 0, true, false, true},
        {0x0050, Texts({13, 18}), CaptionSuffix::None, 0, false, false, false},
        {0x0044, Texts({13, 22}, ";"), CaptionSuffix::None, 0, false, false, false},
        {0xFE08, Texts({12}), CaptionSuffix::LocalControl, 0, false, false, true},
        {0xFFFF, Texts({16, 14, 15, 36, 13, 18, 17, 22}, ";"), CaptionSuffix::MasterMode, 2, true,
         true, false},
    };
    for (const StatusCase& c : cases) {
        // A failed check below then names its word, in decimal: 0x0041 shows as 65.
        SCOPED_TRACE(c.word);
        const DecodedStatus d = DecodeStatusWord(c.word);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.alarmPaints, c.alarmPaints);
        EXPECT_EQ(d.masterMode, c.master);
        const JournalFlags flags = JournalFlagsOf(d.deviceStatus);
        EXPECT_EQ(flags.error, c.error);
        EXPECT_EQ(flags.local, c.local);
    }
}

TEST(StatusWord, DeviceStatusIsFourUpperCaseHexDigits) {
    EXPECT_EQ(DeviceStatusText(0x0041), "0x0041");
    EXPECT_EQ(DeviceStatusText(0xFE08), "0xFE08");
}

TEST(StatusWord, CaptionsNameLocalControlOrMasterMode) {
    EXPECT_EQ(RibbonCaption(CaptionSuffix::None), LoadStr2(19));
    EXPECT_EQ(RibbonCaption(CaptionSuffix::LocalControl), LoadStr2(19) + " (" + LoadStr2(12) + ")");
    EXPECT_EQ(RibbonCaption(CaptionSuffix::MasterMode), LoadStr2(19) + " (" + LoadStr2(17) + ")");
}

TEST(JournalRows, UnreadableDeviceStatusIsAnErrorRowThatIsNotLocal) {
    // The word 0x0000 counts as local, so a failed parse that fell back to zero would wrongly show
    // here as a local row.
    const JournalFlags flags = JournalFlagsOf(QStringLiteral("0xZZ"));
    EXPECT_TRUE(flags.error);
    EXPECT_FALSE(flags.local);
}

TEST(RegulationCommands, TextsSentToTheDevice) {
    // German writes a decimal comma, so a command built with the default locale would read "08
    // 25,5". The default holds for the whole process and is put back at the end for the tests that
    // follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(StartCommand(), "06 1");
    EXPECT_EQ(StopCommand(), "06 0");
    EXPECT_EQ(SetPointCommand(25.5), "08 25.5");
    EXPECT_EQ(SetPointCommand(-100), "08 -100.0");
    EXPECT_EQ(ProgramNumberCommand(0), "07 0");
    EXPECT_EQ(LimitsCommand(-60, 90), "14 -60 90");
    QLocale::setDefault(QLocale::c());
}

TEST(RegulationCommands, ModeChoiceIsSentOnlyUnderComputerControlWhileStopped) {
    struct Case {
        bool local, running, checked, sent;
    };
    // Each case after the first changes one input of the only case that is sent.
    const Case cases[] = {{false, false, true, true},
                          {true, false, true, false},
                          {false, true, true, false},
                          {false, false, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ModeChoiceIsSent(c.local, c.running, c.checked), c.sent);
}

} // namespace
} // namespace qm
