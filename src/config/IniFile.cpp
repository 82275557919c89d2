// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

namespace qm {
namespace {

// Our INI files hold a few hundred bytes. A far larger file is not one of them, and reading it
// whole (every line is kept) could exhaust memory; /dev/zero would never end.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// Section and key names are compared without regard to case, so "[Main]" and "[main]" name the
// same section.
bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Splits a leading sign and a "0x" or "$" prefix off; returns the base of what remains.
int TakePrefix(QStringView& digits, bool& negative) {
    // The sign is taken before the prefix, so "-$10" is read as minus sixteen, while "$-10" fails
    // later in AllDigits.
    negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (digits.startsWith(u'$')) {
        digits = digits.mid(1);
        return 16;
    }
    if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        return 16;
    }
    return 10;
}

// Stricter than toULongLong, which would accept a further sign, as in "-+5". An empty rest is
// refused too, so "-" or "$" alone is no number.
bool AllDigits(QStringView digits, int base) {
    if (digits.isEmpty())
        return false;
    for (QChar c : digits) {
        const bool decimal = c >= u'0' && c <= u'9';
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!decimal && !(base == 16 && hex))
            return false;
    }
    return true;
}

} // namespace

// Blanks are skipped at the front only; a blank after the digits makes the text invalid.
std::optional<int> ParseIniInteger(const QString& text) {
    QStringView digits = QStringView(text);
    while (!digits.isEmpty() && digits.front().isSpace())
        digits = digits.mid(1);
    bool negative = false;
    const int base = TakePrefix(digits, negative);
    if (!AllDigits(digits, base))
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    // Hexadecimal covers the full 32-bit pattern ($FFFFFFFF is -1); decimal the int range.
    const qulonglong limit = base == 16 ? std::numeric_limits<quint32>::max()
                                        : qulonglong(std::numeric_limits<int>::max()) + negative;
    // ok is false when the digits overflow even 64 bits. For decimals the limit is 2147483647, or
    // one more after a minus, so that -2147483648 can be read.
    if (!ok || magnitude > limit)
        return std::nullopt;
    // Kept in 64 bits so that the magnitude 2147483648 can be held before it is negated.
    const qint64 value = base == 16 ? qint64(qint32(quint32(magnitude))) : qint64(magnitude);
    return int(negative ? -value : value);
}

// The old content is cleared first, so after a failed load the object is empty and does not hold
// the previous file.
bool IniFile::Load(const QString& path) {
    sections_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asks for one byte more than allowed: getting it proves the file too large without relying on
    // a reported size, which a device does not give.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize || file.error() != QFileDevice::NoError)
        return false;
    Parse(QString::fromUtf8(bytes));
    return true;
}

void IniFile::Parse(const QString& text) {
    sections_.clear();
    // A nameless section takes the lines before the first header, so sections_.back() exists from
    // the first line on.
    sections_.push_back({});
    QStringView body = QStringView(text);
    if (body.startsWith(QChar(0xFEFF)))
        body = body.mid(1);
    for (QStringView raw : body.split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections_.push_back({line.mid(1, line.size() - 2).trimmed().toString(), {}});
            continue;
        }
        // Only the first '=' separates: "a=b=c" gives key "a" and value "b=c".
        const qsizetype eq = line.indexOf(u'=');
        const bool isComment = line.startsWith(u';') || line.startsWith(u'#');
        // A line without '=' or with nothing before it is kept as text under an empty key, so
        // saving does not lose it. Blank lines are dropped.
        if (isComment || eq <= 0) {
            if (!line.isEmpty())
                sections_.back().entries.push_back({{}, line.toString()});
            continue;
        }
        sections_.back().entries.push_back(
            {line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString()});
    }
}

QString IniFile::ToText() const {
    QString out;
    for (const Section& section : sections_) {
        if (section.name.isEmpty() && section.entries.empty())
            continue;
        if (!out.isEmpty())
            out += u'\n';
        // The address comparison tells the leading nameless section, written without a header,
        // from a later "[]", whose header must stay or its entries would join the section before
        // it.
        if (!section.name.isEmpty() || &section != &sections_.front())
            out += "[" + section.name + "]\n";
        for (const Entry& entry : section.entries)
            out += (entry.IsComment() ? entry.text : entry.key + u'=' + entry.text) + u'\n';
    }
    return out;
}

bool IniFile::Save(const QString& path) const {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves the existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToText().toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Only the first section of a name is read and written; a later one of the same name is kept in
// the file as it stands.
template <typename Sections>
auto* IniFile::FindIn(Sections& sections, const QString& section, const QString& key) {
    // A template, so that the const reader and the writer share one search; the pointer returned
    // is const or not to match.
    for (auto& s : sections) {
        if (!SameName(s.name, section))
            continue;
        for (auto& entry : s.entries)
            if (!entry.IsComment() && SameName(entry.key, key))
                return &entry;
        break;
    }
    // The cast gives null the same type as &entry, which the deduced return type requires.
    // decltype does not evaluate front(), so an empty list is no problem here.
    return static_cast<decltype(&sections.front().entries.front())>(nullptr);
}

// Finds the first section of that name, as FindIn does, or appends a new one at the end.
IniFile::Section& IniFile::SectionFor(const QString& name) {
    for (Section& s : sections_)
        if (SameName(s.name, name))
            return s;
    sections_.push_back({name, {}});
    return sections_.back();
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
    if (const Entry* entry = FindIn(sections_, section, key))
        return entry->text;
    return std::nullopt;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    return Value(section, key).value_or(def);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // An existing entry keeps its place and the spelling of its key; only the value changes.
    if (Entry* found = FindIn(sections_, section, key)) {
        found->text = value;
        return;
    }
    SectionFor(section).entries.push_back({key, value});
}

// A value that is empty or not an integer counts as missing and gives def, unlike in ReadInteger.
int IniFile::ReadIntegerDef(const QString& section, const QString& key, int def) const {
    const std::optional<QString> text = Value(section, key);
    if (!text)
        return def;
    return ParseIniInteger(*text).value_or(def);
}

// def stands in only for a missing key. A key with an empty value gives 0, and other text that is
// not an integer throws ConversionError, so callers must be ready for it.
int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const std::optional<QString> text = Value(section, key);
    if (!text)
        return def;
    if (text->isEmpty())
        return 0;
    if (const std::optional<int> value = ParseIniInteger(*text))
        return *value;
    throw ConversionError(*text);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

} // namespace qm
