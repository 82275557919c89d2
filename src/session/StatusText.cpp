// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusText.h"

#include "Messages.h"

namespace qm {
namespace {

// One row per text, in the order the device's documentation lists them (not bit order).
struct StatusBit {
    std::uint16_t mask;
    bool whenSet;
    int message;
    const char* separator;
};
// Bit 0x0040 has two rows, one for set and one for clear, so exactly one of messages 13 and 12 is
// in every text.
constexpr StatusBit kStatusBits[] = {
    {0x0001, true, 16, "; "}, {0x0002, true, 14, "; "}, {0x0100, true, 15, "; "},
    {0x0020, true, 36, "; "}, {0x0040, true, 13, "; "}, {0x0040, false, 12, "; "},
    {0x0010, true, 18, "; "}, {0x0080, true, 17, "; "}, {0x0004, true, 22, ";"},
};

constexpr std::uint16_t kRemoteBit = 0x0040;
constexpr std::uint16_t kMasterBit = 0x0080;

} // namespace

// toUpper applies to the padded digits alone, so the prefix stays lower case: 0x4f gives "0x004F".
QString DeviceStatusText(std::uint16_t word) {
    return QStringLiteral("0x") +
           QString::number(word, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

// Word 0 matches just the clear row of 0x0040: the text is message 12 and the caption
// LocalControl. Word 0x0080 adds message 17 and ends with the MasterMode caption.
DecodedStatus DecodeStatusWord(std::uint16_t word) {
    DecodedStatus d;
    d.deviceStatus = DeviceStatusText(word);
    for (const StatusBit& bit : kStatusBits) {
        if (((word & bit.mask) != 0) != bit.whenSet)
            continue;
        d.text += LoadStr2(bit.message) + QLatin1String(bit.separator);
        // Counts matching rows, so two alarm bits set together add two.
        if (bit.mask & kAlarmBits)
            ++d.alarmPaints;
    }
    // The master-mode caption is set after the local-control one and so replaces it.
    if (!(word & kRemoteBit))
        d.caption = CaptionSuffix::LocalControl;
    d.masterMode = (word & kMasterBit) != 0;
    if (d.masterMode)
        d.caption = CaptionSuffix::MasterMode;
    return d;
}

QString RibbonCaption(CaptionSuffix suffix) {
    switch (suffix) {
    case CaptionSuffix::LocalControl:
        return LoadStr2(19) + QStringLiteral(" (") + LoadStr2(12) + QLatin1Char(')');
    case CaptionSuffix::MasterMode:
        return LoadStr2(19) + QStringLiteral(" (") + LoadStr2(17) + QLatin1Char(')');
    case CaptionSuffix::None:
        break;
    }
    return LoadStr2(19);
}

// Base 0 lets toUInt read the "0x" prefix that DeviceStatusText writes. Text that does not parse
// is taken as 0xFFFF, every bit set, so the row is marked as an alarm and not as local control.
JournalFlags JournalFlagsOf(const QString& deviceStatus) {
    bool ok = false;
    unsigned word = deviceStatus.toUInt(&ok, 0);
    if (!ok)
        word = 0xFFFF;
    return {(word & kAlarmBits) != 0, (word & kRemoteBit) == 0};
}

// Any nonzero mode takes message 21, the same split as in RegulationJson.
QString ModeName(std::int32_t mode) {
    return LoadStr2(mode != 0 ? 21 : 20);
}

QString RunStateName(bool running) {
    return LoadStr2(running ? 25 : 26);
}

} // namespace qm
