// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageLanguages.h"

#include <QCoreApplication>

namespace qm {
namespace {

// Gives the page's texts in English, German or Russian. Code narrows a request to one of the three
// and TranslatorOf picks its translator; Translate asks that one directly, while a Scope installs
// it in the application for as long as it lives. Where a catalogue was not found, the Russian
// texts serve.
constexpr int kEnglish = 1033;
constexpr int kGerman = 1031;

// The built-in texts are Russian: installed on top, it hides a catalogue installed below.
class SourceTexts : public QTranslator {
public:
    // With no file loaded the base class would report itself empty, though this translator answers
    // for each text.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        return QString::fromUtf8(sourceText);
    }
};

} // namespace

PageLanguages::PageLanguages(const QString& executablePath)
    : russian_(std::make_unique<SourceTexts>()),
      english_(FindLanguageCatalogue(kEnglish, executablePath)),
      german_(FindLanguageCatalogue(kGerman, executablePath)) {}

PageLanguages::~PageLanguages() = default;

// The match is exact: "EN" or "de-AT" gives "ru".
QString PageLanguages::Code(const QString& requested) {
    for (const char* code : {"en", "de"})
        if (requested == QLatin1String(code))
            return requested;
    return QStringLiteral("ru");
}

// The translator stays owned by this object, so a Scope must end before it does.
QTranslator* PageLanguages::TranslatorOf(const QString& code) const {
    const QString known = Code(code);
    LanguageCatalogue* catalogue = known == QLatin1String("en")   ? english_.get()
                                   : known == QLatin1String("de") ? german_.get()
                                                                  : nullptr;
    return catalogue ? &catalogue->translator : russian_.get();
}

QString PageLanguages::Translate(const QString& code, const char* context,
                                 const char* source) const {
    const QString text = TranslatorOf(code)->translate(context, source);
    // An empty result means the catalogue lacks the text.
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

PageLanguages::Scope::Scope(const PageLanguages& languages, const QString& code)
    : installed_(languages.TranslatorOf(code)) {
    QCoreApplication::installTranslator(installed_);
}

PageLanguages::Scope::~Scope() {
    QCoreApplication::removeTranslator(installed_);
}

} // namespace qm
