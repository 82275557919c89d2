// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside shown on a terminal: control characters escaped, a file name that is no
// UTF-8 kept byte for byte.
#include "PrintableText.h"
#include "FileNames.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(PrintableText, controlCharactersAreEscapedAndTheRestStays) {
    struct Case {
        QString text;
        QString printable;
        QString lines; // PrintableLines: line ends and tabs stay
    };
    const Case cases[] = {
        {"QM7350 \x1b[31mred", "QM7350 \\x1b[31mred", "QM7350 \\x1b[31mred"},
        {"one\ntwo\tthree", "one\\ntwo\\tthree", "one\ntwo\tthree"},
        {"cr\r", "cr\\r", "cr\\r"},
        {QString("bell\x07 del\x7f"), "bell\\x07 del\\x7f", "bell\\x07 del\\x7f"},
        {QString(QChar(0x9B)) + "2J", "\\x9b2J", "\\x9b2J"}, // C1: a CSI of its own
        {"Größe 25.0 °C", "Größe 25.0 °C", "Größe 25.0 °C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.text), c.printable) << qPrintable(c.printable);
        EXPECT_EQ(PrintableLines(c.text), c.lines) << qPrintable(c.printable);
    }
}

TEST(PrintableText, jsonEscapesWhatItsWriterLeaves) {
    EXPECT_EQ(PrintableJson(QString("{\"identity\": \"a%1b\"}").arg(QChar(0x9B)).toUtf8()),
              "{\"identity\": \"a\\u009bb\"}");
    EXPECT_EQ(PrintableJson("{\"identity\": \"Größe\"}"), "{\"identity\": \"Größe\"}");
}

TEST(PrintableText, aNameThatIsNoUtf8KeepsItsBytesAndIsShownByThem) {
    for (const QByteArray& bytes : {QByteArray("/tmp/\xff.csv"), QByteArray("a\xc3"),
                                    QByteArray("Größe.csv"), QByteArray("\xed\xb2\x80")}) {
        const QString text = ArgumentText(bytes);
        EXPECT_EQ(NativePath(text), bytes) << bytes.toHex().constData();
    }
    EXPECT_EQ(Printable(ArgumentText("/tmp/\xff.csv")), "/tmp/\\xff.csv");
}

} // namespace
} // namespace qm
