// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Fixes how the identity a device sends becomes a line of caption text, and how the window title
// is put together from that text, the port and the program's caption.
TEST(DisplayText, ControlCharactersLeaveTheCaption) {
    struct Case {
        QString identity;
        QString shown;
    };
    // A run of control characters becomes one blank between texts and nothing at either end:
    // "\r\n" before "SN" gives one space, not two. Of "\x1b[0m" only the escape character goes.
    const Case cases[] = {
        {"QM7350 FW 2.14 SN 004711", "QM7350 FW 2.14 SN 004711"},
        {"QM7350 FW 2.14\r\n", "QM7350 FW 2.14"},
        {"\x02QM7350", "QM7350"},
        {"QM7350\r\nSN 004711", "QM7350 SN 004711"},
        {"QM7350\tFW\x1b[0m", "QM7350 FW [0m"},
        {QString("QM\x7f") + QChar(0x85) + "7350", "QM 7350"},
        {"Термостат  №1", "Термостат  №1"}, // blanks and other text stay as they are
        {"\r\n\x01", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutControlCharacters(c.identity), c.shown) << c.identity.toStdString();
}

TEST(DisplayText, TheTitleNamesTheDeviceFirst) {
    struct Case {
        QString identity;
        QString port;
        QString title;
    };
    const QString caption = "QM7350 Термостат";
    // Identity comes before port, and with neither the caption stands without a dash.
    const Case cases[] = {
        {"", "", caption},
        {"", "/dev/ttyUSB1", "/dev/ttyUSB1 — " + caption}, // before the identity is known
        {"QM7350 FW 2.14 SN 004711", "/dev/ttyUSB1", "QM7350 FW 2.14 SN 004711 — " + caption},
        {"QM7350 SN 7\r\n", "", "QM7350 SN 7 — " + caption},
        {" \r\n", "/dev/qm7350", "/dev/qm7350 — " + caption}, // an identity of nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowTitle(caption, c.identity, c.port), c.title) << c.title.toStdString();
}

} // namespace
} // namespace qm
