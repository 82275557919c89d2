// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Language catalogues beside the executable: "<executable>.ENU", or "<executable>.EN" when the
// three-letter one is missing or unreadable; then the same names in the installed data folder
// (<prefix>/share/qm7350 for <prefix>/bin/qm7350). The built-in texts are Russian, so Russian
// needs none.

#include <QByteArray>
#include <QString>
#include <QTranslator>

#include <memory>

namespace qm {

// The installed data folder of the program at this path, e.g. /usr/share/qm7350 for
// /usr/bin/qm7350.
QString InstalledDataFolder(const QString& executablePath);

// A language's catalogue, loaded and not installed, for a face that answers each reader in
// the reader's own language (the dashboard). The translator reads from the bytes in place.
struct LanguageCatalogue {
    QByteArray bytes;
    QTranslator translator;
    QString path;
};
// The catalogue LoadLanguageModule would install; nullptr when there is none (Russian).
std::unique_ptr<LanguageCatalogue> FindLanguageCatalogue(int languageId,
                                                         const QString& executablePath);

// Loads and installs the catalogue of the language, replacing one installed by an earlier
// call (the last call wins). Returns the loaded file's path, or empty when none was loaded.
QString LoadLanguageModule(int languageId, const QString& executablePath);

} // namespace qm
