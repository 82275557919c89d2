// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileNames.h"

namespace qm {
namespace {

// Carries arbitrary bytes through a QString and back. ArgumentText decodes each well-formed UTF-8
// character that CharacterLength finds and turns every other byte into a lone surrogate;
// NativePath finds those with EscapedByte and restores the bytes.
constexpr char16_t kFirstEscape = 0xDC80; // stands for byte 0x80; up to 0xDCFF for 0xFF

// The length of the well-formed UTF-8 character at `at`, or 0 when there is none there.
int CharacterLength(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80)
        return 1;
    // The leads C0 and C1 could start nothing but overlong forms, and those from F5 up nothing but
    // codes past U+10FFFF, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is not one; its bytes are then escaped one by
    // one.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // `least` is indexed by length: E0 80 80 gives 0, below 0x800. Surrogates must fail because ED
    // B2 80 would decode to U+DC80 and be confused with the escape for byte 80.
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

QString ArgumentText(const QByteArray& bytes) {
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = CharacterLength(bytes, at);
        if (length == 0) {
            // Byte FF becomes U+DCFF. Bytes below 0x80 have length 1, so the subtraction cannot
            // fall under the first escape.
            text += QChar(char16_t(kFirstEscape + static_cast<unsigned char>(bytes[at]) - 0x80));
            ++at;
        } else {
            text += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return text;
}

QStringList ArgumentWords(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << ArgumentText(QByteArray(argv[i]));
    return words;
}

std::optional<unsigned char> EscapedByte(const QString& text, qsizetype at) {
    const char16_t c = text[at].unicode();
    // The look back matters for characters such as U+1F480, stored as D83D DC80, whose second half
    // lies in the escape range. `at` must be inside the text.
    if (c < kFirstEscape || c > kFirstEscape + 0x7F || (at > 0 && text[at - 1].isHighSurrogate()))
        return std::nullopt;
    return static_cast<unsigned char>(c - kFirstEscape + 0x80);
}

QByteArray NativePath(const QString& name) {
    QByteArray bytes;
    QString run; // characters that are text, encoded together
    for (qsizetype at = 0; at < name.size(); ++at) {
        const std::optional<unsigned char> byte = EscapedByte(name, at);
        if (!byte) {
            run += name[at];
            continue;
        }
        // The text gathered so far goes out before the raw byte, which keeps the order. Encoding
        // by runs also keeps surrogate pairs whole.
        bytes += run.toUtf8();
        run.clear();
        bytes += static_cast<char>(*byte);
    }
    return bytes + run.toUtf8();
}

} // namespace qm
