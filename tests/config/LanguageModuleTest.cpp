// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageModule.h"
#include "Messages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Runs LoadLanguageModule on catalogues copied into a temporary folder under the names it looks
// for. It tries the three-letter extension and then the two-letter one beside the program, then
// the installed data folder, and returns the path it loaded or an empty string. A loaded catalogue
// changes what LoadStr2 returns for the whole process until the next call, so the fixture unloads
// it after each test. The texts read back show which file was really taken.
const QString catalogueDir = QStringLiteral(QM_TEST_CATALOGUE_DIR);

// Only the path of the program matters: no executable is created, and extensions are simply added
// to its name.
class LanguageModuleTest : public ::testing::Test {
protected:
    // Russian has no catalogue: this uninstalls whatever a test loaded.
    void TearDown() override { LoadLanguageModule(1049, dir.filePath("none")); }

    // QFile::copy does not overwrite, so an extension can be filled once per test. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void Put(const QString& catalogue, const QString& extension) {
        ASSERT_TRUE(QFile::copy(catalogueDir + "/" + catalogue, exe + "." + extension));
    }
    void PutJunk(const QString& extension) {
        QFile file(exe + "." + extension);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a catalogue");
    }

    // Must stay before exe, whose initialiser uses it; members are initialised in the order of
    // declaration.
    QTemporaryDir dir;
    const QString exe = dir.filePath("qm7350");
};

const char* const russianTitle = "QM7350 Термостат";

TEST_F(LanguageModuleTest, TwoLetterCatalogueIsTheFallback) {
    Put("messages_en.qm", "EN");
    EXPECT_EQ(LoadLanguageModule(1033, exe), exe + ".EN");
    EXPECT_EQ(LoadStr2(11), "Device status: <b>0x%.4X</b>");
}

TEST_F(LanguageModuleTest, ThreeLetterCatalogueWins) {
    Put("messages_de.qm", "DEU");
    // English text under the German two-letter name: "Programm" below can then only come from the
    // DEU file, as this one would give "Program".
    Put("messages_en.qm", "DE");
    EXPECT_EQ(LoadLanguageModule(1031, exe), exe + ".DEU");
    EXPECT_EQ(LoadStr2(21), "Programm");
}

TEST_F(LanguageModuleTest, UnreadableThreeLetterCatalogueFallsBackToTwoLetters) {
    PutJunk("ENU");
    Put("messages_en.qm", "EN");
    EXPECT_EQ(LoadLanguageModule(1033, exe), exe + ".EN");
    EXPECT_EQ(LoadStr2(21), "Program");
}

TEST_F(LanguageModuleTest, WithoutCatalogueTheBuiltInRussianStays) {
    // A file with the right name but no valid content must count as no catalogue.
    PutJunk("RU");
    EXPECT_EQ(LoadLanguageModule(1049, exe), "");
    EXPECT_EQ(LoadLanguageModule(1033, exe), "");
    EXPECT_EQ(LoadLanguageModule(9999, exe), ""); // no abbreviation, nothing to look for
    EXPECT_EQ(LoadStr2(19), russianTitle);
}

TEST_F(LanguageModuleTest, LastCallWins) {
    Put("messages_en.qm", "ENU");
    Put("messages_de.qm", "DEU");
    LoadLanguageModule(1033, exe);
    EXPECT_EQ(LoadStr2(26), "Off");
    LoadLanguageModule(1031, exe);
    EXPECT_EQ(LoadStr2(26), "Aus");
    // No Russian file exists, so this call has to remove the German catalogue for the built-in
    // text to return.
    LoadLanguageModule(1049, exe);
    EXPECT_EQ(LoadStr2(26), "Выкл.");
}

// An installed program: <prefix>/bin/qm7350 and its catalogues in <prefix>/share/qm7350.
class InstalledLanguageModuleTest : public LanguageModuleTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QDir().mkpath(data));
    }
    void PutInstalled(const QString& catalogue, const QString& extension) {
        ASSERT_TRUE(QFile::copy(catalogueDir + "/" + catalogue, data + "/qm7350." + extension));
    }

    const QString bin = dir.filePath("usr/bin");
    const QString data = dir.filePath("usr/share/qm7350");
    const QString installedExe = bin + "/qm7350";
};

TEST_F(InstalledLanguageModuleTest, DataFolderIsFoundFromTheExecutablesFolder) {
    EXPECT_EQ(InstalledDataFolder("/usr/bin/qm7350"), "/usr/share/qm7350");
    EXPECT_EQ(InstalledDataFolder(installedExe), data);
}

TEST_F(InstalledLanguageModuleTest, CatalogueOfTheDataFolderIsLoadedWhenNoneIsBesideTheProgram) {
    PutInstalled("messages_de.qm", "DEU");
    EXPECT_EQ(LoadLanguageModule(1031, installedExe), data + "/qm7350.DEU");
    EXPECT_EQ(LoadStr2(21), "Programm");
}

TEST_F(InstalledLanguageModuleTest, CatalogueBesideTheProgramWinsOverTheDataFolder) {
    PutInstalled("messages_de.qm", "DEU");
    // Even a two-letter file beside the program comes before a three-letter one in the data
    // folder: the place is decided first, the extension second.
    ASSERT_TRUE(QFile::copy(catalogueDir + "/messages_en.qm", installedExe + ".DE"));
    EXPECT_EQ(LoadLanguageModule(1031, installedExe), installedExe + ".DE");
    EXPECT_EQ(LoadStr2(21), "Program"); // the English stand-in beside it, not the German one
}

// Every message is translated and keeps its format arguments, tags and line feeds.
TEST_F(LanguageModuleTest, CataloguesTranslateEveryMessageFaithfully) {
    // For "Device status: <b>0x%.4X</b>" this finds "<b>", "%.4X" and "</b>". The lists are
    // compared in order, so a translation that swaps two format arguments of different kinds fails
    // as well.
    const QRegularExpression markup("%[.0-9]*[A-Za-z]|</?b>|\n");
    auto markupOf = [&](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& m : markup.globalMatch(text))
            found << m.captured();
        return found;
    };
    // Collected before a catalogue is loaded, while LoadStr2 still gives the built-in texts. Ids
    // start at 1, so message id is at index id - 1.
    QStringList russian;
    for (int id = 1; id <= MessageCount; ++id)
        russian << LoadStr2(id);
    for (const auto& [lang, languageId] : {std::pair{"en", 1033}, std::pair{"de", 1031}}) {
        SCOPED_TRACE(lang);
        Put(QString("messages_%1.qm").arg(lang), QString(lang).toUpper());
        ASSERT_FALSE(LoadLanguageModule(languageId, exe).isEmpty());
        for (int id = 1; id <= MessageCount; ++id) {
            // A message that reads the same in Russian and in the translation counts as
            // untranslated.
            EXPECT_NE(LoadStr2(id), russian[id - 1]) << id;
            EXPECT_EQ(markupOf(LoadStr2(id)), markupOf(russian[id - 1])) << id;
        }
    }
}

} // namespace
} // namespace qm
