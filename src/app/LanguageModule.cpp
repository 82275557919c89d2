/*
 * Finds, loads and installs the translation catalogue for a language. LoadLanguageModule tries the
 * candidate paths in turn, and the first that loads replaces the catalogue held in one
 * function-local static. That static owns the installed translator, so it stays alive between
 * calls.
 */
#include "LanguageModule.h"

#include "FormatSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <memory>

namespace qm {
namespace {

// The translator reads from the bytes in place, so they live as long as it does.
struct Catalogue {
    // Declared before the translator so that it is destroyed after it.
    QByteArray bytes;
    QTranslator translator;
};

std::unique_ptr<Catalogue>& InstalledCatalogue() {
    static std::unique_ptr<Catalogue> catalogue;
    return catalogue;
}

// Loads exactly this file (QTranslator::load(path) would also try other names).
std::unique_ptr<Catalogue> LoadCatalogue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto catalogue = std::make_unique<Catalogue>();
    catalogue->bytes = file.readAll();
    const auto* data = reinterpret_cast<const uchar*>(catalogue->bytes.constData());
    if (!catalogue->translator.load(data, int(catalogue->bytes.size())))
        return nullptr;
    return catalogue;
}

void Install(std::unique_ptr<Catalogue> catalogue) {
    std::unique_ptr<Catalogue>& installed = InstalledCatalogue();
    // The old translator leaves the application before the assignment below destroys it.
    if (installed)
        QCoreApplication::removeTranslator(&installed->translator);
    installed = std::move(catalogue);
    if (installed)
        QCoreApplication::installTranslator(&installed->translator);
}

} // namespace

QString LoadLanguageModule(int languageId, const QString& executablePath) {
    const QString name = LanguageAbbreviation(languageId);
    // For "ENU" this tries ".ENU", then ".EN". An empty abbreviation ends the loop at once.
    for (const QString& extension : {name, name.left(2)}) {
        if (extension.isEmpty())
            break;
        const QString path = executablePath + "." + extension;
        if (std::unique_ptr<Catalogue> catalogue = LoadCatalogue(path)) {
            Install(std::move(catalogue));
            return path;
        }
    }
    // Nothing loaded: an earlier catalogue is removed too, which brings back the built-in texts.
    Install(nullptr);
    return {};
}

} // namespace qm
