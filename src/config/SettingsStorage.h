// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's settings while it runs: the settings file held in memory, addressed by paths
// "Section\Key" (e.g. "Parameters\ApplicationShowHint", "Main\Left"). Changes stay in memory
// until Flush writes the whole file.

#include "IniFile.h"

#include <QString>

namespace qm {

class SettingsStorage {
public:
    // Loads the file; a missing one gives empty settings (the defaults). So does one that exists
    // but cannot be read (no permission, larger than 1 MiB), with a warning on standard error,
    // and it is kept: Flush first moves it to BadFileName, so what the operator had is never
    // written over. A folder in its place stays where it is (and Flush fails).
    void SetFileName(const QString& path);
    QString FileName() const { return fileName_; }
    // The file exists but could not be read, and has not been moved aside yet.
    bool Unreadable() const { return unreadable_; }
    static QString BadFileName(const QString& path) { return path + QStringLiteral(".bad"); }

    // Strict: a missing key gives def, an empty value 0, a non-integer throws ConversionError.
    int ReadInteger(const QString& path, int def) const;
    void WriteInteger(const QString& path, int value);
    QString ReadString(const QString& path, const QString& def) const;
    void WriteString(const QString& path, const QString& value);

    // Takes the value at `path` from the file as it stands now, when it has one there: a value
    // that another program wrote since this one loaded the file.
    void TakeFromFile(const QString& path);

    // Writes the settings file; false when there is no file name, an unreadable file could not
    // be moved aside (then it is left as it is) or the file could not be written.
    bool Flush();

private:
    IniFile ini_;
    QString fileName_;
    bool unreadable_ = false;
};

} // namespace qm
