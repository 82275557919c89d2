#pragma once
// The status word of a status report turned into what the window shows: the status text, the
// ribbon caption, the alarm look and the journal row's flags and colours.

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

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

// Every cell of a row gets the same colours; an empty text colour keeps the view's own.
struct RowColours {
    QColor background;
    std::optional<QColor> text;
};
inline const QColor kRemoteRowColour{230, 241, 255};
inline const QColor kLocalTextColour{0x80, 0x80, 0x80};
RowColours JournalRowColours(JournalFlags flags, const QColor& buttonFace,
                             const QColor& errorColour);

// "ПИД" or "Программа", and "Вкл." or "Выкл.".
QString ModeName(std::int32_t mode);
QString RunStateName(bool running);

} // namespace qm
