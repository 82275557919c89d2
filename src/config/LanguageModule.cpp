// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageModule.h"

#include "FormatSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <memory>

namespace qm {
namespace {

// Finds a translation file for a language, keeps it in memory and makes it the application's
// translator. LoadLanguageModule gets a catalogue from FindLanguageCatalogue, which tries its
// candidate paths through LoadCatalogue, and passes the result to Install. Install stores it in
// the static held here, the owner of the installed catalogue, so that it outlives the call. A
// direct caller of FindLanguageCatalogue owns its catalogue instead, and the installed one is not
// touched.
std::unique_ptr<LanguageCatalogue>& InstalledCatalogue() {
    static std::unique_ptr<LanguageCatalogue> catalogue;
    return catalogue;
}

// Loads exactly this file (QTranslator::load(path) would also try other names).
std::unique_ptr<LanguageCatalogue> LoadCatalogue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto catalogue = std::make_unique<LanguageCatalogue>();
    catalogue->bytes = file.readAll();
    const auto* data = reinterpret_cast<const uchar*>(catalogue->bytes.constData());
    if (!catalogue->translator.load(data, int(catalogue->bytes.size())))
        return nullptr;
    return catalogue;
}

void Install(std::unique_ptr<LanguageCatalogue> catalogue) {
    std::unique_ptr<LanguageCatalogue>& installed = InstalledCatalogue();
    // The old translator is taken out before the assignment destroys it with its bytes. A null
    // catalogue ends here with nothing installed.
    if (installed)
        QCoreApplication::removeTranslator(&installed->translator);
    installed = std::move(catalogue);
    if (installed)
        QCoreApplication::installTranslator(&installed->translator);
}

} // namespace

QString InstalledDataFolder(const QString& executablePath) {
    return QDir::cleanPath(QFileInfo(executablePath).path() + "/" +
                           QStringLiteral(QM7350_DATA_FROM_BIN));
}

std::unique_ptr<LanguageCatalogue> FindLanguageCatalogue(int languageId,
                                                         const QString& executablePath) {
    const QString name = LanguageAbbreviation(languageId);
    if (name.isEmpty())
        return nullptr;
    const QString installed =
        InstalledDataFolder(executablePath) + "/" + QFileInfo(executablePath).fileName();
    // For ENU and /usr/bin/qm7350 this tries qm7350.ENU, then qm7350.EN beside the executable,
    // then both in the data folder. So a two-letter file beside the executable wins over a
    // three-letter one in the data folder.
    for (const QString& base : {executablePath, installed}) {
        for (const QString& extension : {name, name.left(2)}) {
            const QString path = base + "." + extension;
            if (std::unique_ptr<LanguageCatalogue> catalogue = LoadCatalogue(path)) {
                catalogue->path = path;
                return catalogue;
            }
        }
    }
    return nullptr;
}

QString LoadLanguageModule(int languageId, const QString& executablePath) {
    std::unique_ptr<LanguageCatalogue> catalogue =
        FindLanguageCatalogue(languageId, executablePath);
    // Copied out first, because the move leaves the catalogue pointer null.
    const QString path = catalogue ? catalogue->path : QString();
    Install(std::move(catalogue));
    return path;
}

} // namespace qm
