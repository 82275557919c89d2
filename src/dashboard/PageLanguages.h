// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's three languages, each reader in the one the page chose: Russian (the built-in
// texts), English and German from the program's catalogues, loaded once and not installed. A
// Scope makes tr() answer in a page's language while the server builds a text for it (the
// set-point rule's refusals, say).
//
// Threads: the one of the QCoreApplication.

#include "LanguageModule.h"

#include <QString>

#include <memory>

namespace qm {

class PageLanguages {
public:
    explicit PageLanguages(const QString& executablePath);
    ~PageLanguages();

    // "ru", "en" or "de": the code asked for when it is one of them, else "ru".
    static QString Code(const QString& requested);
    QString Translate(const QString& code, const char* context, const char* source) const;

    class Scope {
    public:
        Scope(const PageLanguages& languages, const QString& code);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QTranslator* installed_;
    };

private:
    QTranslator* TranslatorOf(const QString& code) const;

    std::unique_ptr<QTranslator> russian_; // answers with the source text
    std::unique_ptr<LanguageCatalogue> english_;
    std::unique_ptr<LanguageCatalogue> german_;
};

} // namespace qm
