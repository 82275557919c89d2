// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status word of a status report turned into what an operator reads: the status text, the
// caption suffix, the alarm look and the journal row's flags. Colours are the window's.

#include <QString>

#include <cstdint>

namespace qm {

// Which suffix the ribbon caption takes after the device's name.
enum class CaptionSuffix { None, LocalControl, MasterMode };

struct DecodedStatus {
    QString text;         // the bits' texts with their separators, in the device's bit order
    QString deviceStatus; // "0x" and four upper-case hexadecimal digits
    int alarmPaints = 0;  // bits 0 and 1 each paint the alarm look once
    CaptionSuffix caption = CaptionSuffix::None;
    bool masterMode = false; // bit 7
};

DecodedStatus DecodeStatusWord(std::uint16_t word);
QString DeviceStatusText(std::uint16_t word);
QString RibbonCaption(CaptionSuffix suffix);

// A journal row's calculated flags from its device-status text. A text that does not convert
// counts as 0xFFFF: an error row that is not local.
struct JournalFlags {
    bool error = false; // bit 0 or bit 1
    bool local = false; // bit 6 clear
};
JournalFlags JournalFlagsOf(const QString& deviceStatus);

// "ПИД" or "Программа", and "Вкл." or "Выкл.".
QString ModeName(std::int32_t mode);
QString RunStateName(bool running);

} // namespace qm
