#pragma once
// Language catalogues beside the executable: "<executable>.ENU", or "<executable>.EN" when the
// three-letter one is missing or unreadable. The built-in texts are Russian, so Russian needs
// none.

#include <QString>

namespace qm {

// Loads and installs the catalogue of the language, replacing one installed by an earlier
// call (the last call wins). Returns the loaded file's path, or empty when none was loaded.
QString LoadLanguageModule(int languageId, const QString& executablePath);

} // namespace qm
