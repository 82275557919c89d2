// SPDX-License-Identifier: GPL-3.0-or-later
// The settings reader on any file.
// Any text: writing out what was read and reading that again changes nothing, and an integer
// read from any text reads back from its decimal and its hexadecimal forms. Values written into
// that file under keys the program could use read back unchanged after a save and a load.
#include "FuzzCheck.h"
#include "IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The text of the file after a save and a load.
QString Reloaded(const qm::IniFile& ini) {
    qm::IniFile again;
    again.Parse(QString::fromUtf8(ini.ToText().toUtf8()));
    return again.ToText();
}

void CheckInteger(const QString& text) {
    const std::optional<int> value = qm::ParseIniInteger(text);
    if (!value) {
        return;
    }
    const auto pattern = static_cast<std::uint32_t>(*value);
    QM_FUZZ_REQUIRE(qm::ParseIniInteger(QString::number(*value)) == value);
    QM_FUZZ_REQUIRE(qm::ParseIniInteger("0x" + QString::number(pattern, 16)) == value);
    QM_FUZZ_REQUIRE(qm::ParseIniInteger("$" + QString::number(pattern, 16).toUpper()) == value);
}

// A section or key name as the program's own: printable ASCII, no '=', no blank at either
// end, and not starting like a comment or a section header.
QString Name(FuzzedDataProvider& values) {
    std::string name = values.ConsumeRandomLengthString(16);
    for (char& c : name) {
        if (c <= ' ' || c > '~' || c == '=') {
            c = '_';
        }
    }
    if (name.empty() || name.front() == ';' || name.front() == '#' || name.front() == '[') {
        name.insert(name.begin(), 'k');
    }
    return QString::fromStdString(name);
}

// Any single-line text without blanks at its ends (a user's entry, a path, an identity).
QString Value(FuzzedDataProvider& values) {
    QString value = QString::fromUtf8(values.ConsumeRandomLengthString(40));
    value.replace(u'\n', u'_');
    return value.trimmed();
}

struct Written {
    QString section, key, value;
};

void CheckWrittenValues(qm::IniFile& ini, FuzzedDataProvider& values) {
    std::vector<Written> written;
    while (values.remaining_bytes() > 0 && written.size() < 8) {
        Written w{Name(values), Name(values), Value(values)};
        ini.WriteString(w.section, w.key, w.value);
        written.push_back(w);
    }
    qm::IniFile loaded;
    loaded.Parse(QString::fromUtf8(ini.ToText().toUtf8()));
    for (std::size_t i = 0; i < written.size(); ++i) {
        // A later write of the same key wins.
        bool overwritten = false;
        for (std::size_t j = i + 1; j < written.size(); ++j) {
            overwritten =
                overwritten ||
                (written[j].section.compare(written[i].section, Qt::CaseInsensitive) == 0 &&
                 written[j].key.compare(written[i].key, Qt::CaseInsensitive) == 0);
        }
        if (!overwritten) {
            QM_FUZZ_REQUIRE(loaded.Value(written[i].section, written[i].key) == written[i].value);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qm::IniFile ini;
    ini.Parse(text);
    // Not for a first line that starts with a second byte-order mark: the reader takes the
    // one at the start of a file for the mark.
    if (!ini.ToText().startsWith(QChar(0xFEFF))) {
        QM_FUZZ_REQUIRE(Reloaded(ini) == ini.ToText());
    }
    for (const QString& line : text.split(u'\n')) {
        CheckInteger(line.section(u'=', 1));
    }
    FuzzedDataProvider values(data, size);
    CheckWrittenValues(ini, values);
    return 0;
}
