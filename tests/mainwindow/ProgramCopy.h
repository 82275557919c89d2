// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copy of the real program for tests that run it: in `bin`, beside an install file that names
// `data` as its data folder, which holds the settings file `settings`. A copy, so that the
// program's data folder is the test's and not the build tree's.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace qm::test {

inline bool WriteWholeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// False when a folder or a file could not be made.
inline bool CopyProgram(const QString& program, const QString& bin, const QString& data,
                        const QByteArray& settings) {
    return QDir().mkpath(bin) && QDir().mkpath(data) &&
           QFile::copy(program, bin + QStringLiteral("/qm7350")) &&
           WriteWholeFile(bin + QStringLiteral("/Install qm7350.log"),
                          "[install]\r\nAppDataPath=" + data.toUtf8() + "\r\n") &&
           WriteWholeFile(data + QStringLiteral("/qm7350.cfg"), settings);
}

} // namespace qm::test
