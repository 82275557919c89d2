// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The config file of a face on the broker (`serve --config FILE`, `dashboard --config FILE`, a
// systemd unit's instance): one option a line, as "key = value", the keys being the long options
// without "--"; blank lines and lines starting with '#' are skipped. A switch takes yes or no.
// User names and passwords never stand here (the file is an ordinary config file, often readable
// by others): a "user" or "password" line is refused.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>

namespace qm {

struct ConfigKey {
    const char* name;
    bool isSwitch = false; // "all = yes" gives "--all"; otherwise "key = v" gives "--key v"
};

struct ConfigWords {
    QStringList words; // the options as the command line would give them
    QString error;     // names the line, never its value
};

// Pure: the file's text to command-line words.
ConfigWords ReadConfigWords(const QByteArray& text, std::span<const ConfigKey> keys);

// Reads the file (at most kLargestConfigFile bytes); an error names the file.
inline constexpr qint64 kLargestConfigFile = 65536;
ConfigWords ReadConfigFile(const QString& path, std::span<const ConfigKey> keys);

} // namespace qm
