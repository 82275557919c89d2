// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small INI reader/writer. Section and key names match without regard to case; values are
// kept as text in the order of the file, and comment lines survive a load/save round trip. Of
// two sections with one name only the first is read and written; the later one stays as it is.
// Saving replaces the whole file atomically (temporary file + rename).

#include <QString>
#include <optional>
#include <vector>

namespace qm {

// "12", " -7", "0x1F", "$1f": decimal or hexadecimal with a "0x" or "$" prefix, leading blanks
// skipped. Nothing when the text is not an integer or does not fit 32 bits.
std::optional<int> ParseIniInteger(const QString& text);

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path) { Load(path); }

    // Replaces the contents by the file's; false (and empty contents) when it cannot be read or
    // is larger than 1 MiB.
    bool Load(const QString& path);
    // Writes everything, creating the folder if needed; false when the file could not be
    // written, in which case the previous file is left untouched.
    bool Save(const QString& path) const;

    void Parse(const QString& text);
    QString ToText() const;

    // The value when the key is present (also when it is empty).
    std::optional<QString> Value(const QString& section, const QString& key) const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Lenient: a missing, empty or non-integer value gives def.
    int ReadIntegerDef(const QString& section, const QString& key, int def) const;
    // Strict: a missing key gives def, an empty value 0; a value that is not an integer throws
    // ConversionError.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteInteger(const QString& section, const QString& key, int value);

private:
    // A line of a section: a key and its value, or a comment kept as it stood (no key).
    struct Entry {
        QString key;
        QString text;
        bool IsComment() const { return key.isEmpty(); }
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    // The first entry of that key (const or not, as the sections are).
    template <typename Sections>
    static auto* FindIn(Sections& sections, const QString& section, const QString& key);
    Section& SectionFor(const QString& name);

    // Lines before the first section header live in a section without a name.
    std::vector<Section> sections_;
};

} // namespace qm
