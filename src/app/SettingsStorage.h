#pragma once
// The program's settings while it runs: the settings file held in memory, addressed by paths
// "Section\Key" (e.g. "Parameters\ApplicationShowHint", "Main\Left"). Changes stay in memory
// until Flush writes the whole file.

#include "IniFile.h"

#include <QString>

namespace qm {

class SettingsStorage {
public:
    // Loads the file; a missing, unreadable or oversized file gives empty settings (the
    // defaults), an existing one of these with a warning on standard error.
    void SetFileName(const QString& path);
    QString FileName() const { return fileName_; }

    // Strict: a missing key gives def, an empty value 0, a non-integer throws ConversionError.
    int ReadInteger(const QString& path, int def) const;
    void WriteInteger(const QString& path, int value);
    QString ReadString(const QString& path, const QString& def) const;
    void WriteString(const QString& path, const QString& value);

    // Writes the settings file; false when there is no file name or it could not be written.
    bool Flush() const;

private:
    IniFile ini_;
    QString fileName_;
};

} // namespace qm
