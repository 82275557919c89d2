// SPDX-License-Identifier: GPL-3.0-or-later
// The window at its first size in each of its three languages, in a session with telemetry and
// status reports, then with an alarm in the journal and its cause in the status bar: on every
// page the operator can reach (the device list and the grid refusing a value too) every text is
// shown whole, the ribbon's caption stands clear of the quick-access buttons, and the
// journal's last column takes the room the others leave.
//
// With QM7350_SCREENSHOTS naming a folder, each page checked is also saved there as
// window-<language>-<page>.png (the pictures in docs/ are made so).

#include "CutTexts.h"
#include "FormatSettings.h"
#include "Messages.h"
#include "ProgramTableModel.h"
#include "Ribbon.h"
#include "SessionWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

using namespace qm;
using namespace qm::test;

namespace {

// The pages the operator can reach: those with a tab, and the terminal behind F9.
const char* const kPages[] = {"Program", "Monitor", "Terminal", "LogTab"};

QString PictureFolder() {
    return qEnvironmentVariable("QM7350_SCREENSHOTS");
}

} // namespace

class tst_WindowTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void textsFitAtTheFirstSize_data();
    void textsFitAtTheFirstSize();

private:
    void CheckPage(SessionWindow& rig, const char* page, const QString& language);
    void CheckCaption(SessionWindow& rig);
    void CheckJournalWidth(SessionWindow& rig);
};

void tst_WindowTexts::initTestCase() {
    QLocale::setDefault(QLocale::c()); // what the window shows must come from its own locale
}

void tst_WindowTexts::textsFitAtTheFirstSize_data() {
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("catalogue"); // empty: the built-in Russian texts
    QTest::newRow("ru") << 1049 << QString();
    QTest::newRow("en") << 1033 << QStringLiteral("ENU");
    QTest::newRow("de") << 1031 << QStringLiteral("DEU");
}

void tst_WindowTexts::textsFitAtTheFirstSize() {
    QFETCH(int, languageId);
    QFETCH(QString, catalogue);
    const QString language = QString::fromLatin1(QTest::currentDataTag());
    QTranslator translator;
    if (!catalogue.isEmpty()) {
        QVERIFY(translator.load(QCoreApplication::applicationDirPath() + "/qm7350." + catalogue));
        QCoreApplication::installTranslator(&translator);
    }
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    FillFormatSettings(languageId); // the numbers the link reads, as start-up fills them

    QTemporaryDir dir; // no stored placement: the first size
    QVERIFY(dir.isValid());
    SessionWindow rig(dir.path(), {}, 200, LocaleForLanguageId(languageId));
    QCOMPARE(rig.window->size(), QSize(774, 484));
    QVERIFY(rig.Start());
    QTRY_VERIFY(rig.Heard("<14"));
    rig.Widget<QCheckBox>("cbTelemetry")->click();
    QTRY_VERIFY(rig.device.snapshot().telemetryOn);
    for (int i = 0; i < 12; ++i)
        rig.clock.advance(1000);
    QTRY_VERIFY(rig.Heard("{"));
    const auto journalRows = [&] {
        return rig.Widget<QTableView>("DBGridEh2")->model()->rowCount();
    };
    QTRY_VERIFY(journalRows() >= 2);

    CheckCaption(rig);
    rig.window->ApplicationEvents1ShortCut(); // F9: the terminal page
    // A command sent from the terminal, echoed among the replies.
    rig.Widget<QComboBox>("edSendCommand")->setEditText(QStringLiteral("06"));
    rig.Widget<QToolButton>("btSendCommand")->click();
    for (const char* page : kPages)
        CheckPage(rig, page, language);
    // The device list, from the device button.
    rig.Widget<QToolButton>("DeviceCaption")->click();
    CheckPage(rig, "Config", language);
    // The grid refusing a value says why under it, once the page's read is over (a transfer
    // starting clears the message).
    Ribbon* ribbon = rig.Widget<Ribbon>("ToolBarPager");
    ribbon->SetActivePage(ribbon->IndexOf(rig.Widget<QWidget>("Program")));
    QTRY_VERIFY(!rig.Session().TransferRunning());
    QAbstractItemModel* grid = rig.Widget<QTableView>("DBGridEh1")->model();
    QVERIFY(!grid->setData(grid->index(0, ProgramTableModel::SetPoint), QStringLiteral("27,5,1")));
    QVERIFY(!rig.Widget<QLabel>("lbProgramMessage")->isHidden());
    CheckPage(rig, "Program", language + QStringLiteral("-refused"));

    // The alarm's text in the journal, on the red look.
    const int rows = journalRows();
    rig.device.setHeatsinkOverheat(true);
    rig.clock.advance(sim::Thermostat::kStatusInterval);
    QTRY_VERIFY(journalRows() > rows);
    QTRY_VERIFY(rig.window->StatusPanelText(1).contains(LoadStr2(16))); // its cause
    CheckPage(rig, "LogTab", language + QStringLiteral("-alarm"));
    CheckJournalWidth(rig);
}

void tst_WindowTexts::CheckPage(SessionWindow& rig, const char* page, const QString& language) {
    Ribbon* ribbon = rig.Widget<Ribbon>("ToolBarPager");
    ribbon->SetActivePage(ribbon->IndexOf(rig.Widget<QWidget>(page)));
    QTest::qWait(50); // deferred layouts, row heights and painting
    const QStringList cut = CutTexts(rig.window.get());
    QVERIFY2(cut.isEmpty(),
             qPrintable(QStringLiteral("%1 on %2:\n").arg(language, page) + cut.join(u'\n')));
    if (!PictureFolder().isEmpty())
        QVERIFY(rig.window->grab().save(
            QDir(PictureFolder())
                .filePath(QStringLiteral("window-%1-%2.png").arg(language, page))));
}

// The caption starts after the device button and the options button, and holds its text.
void tst_WindowTexts::CheckCaption(SessionWindow& rig) {
    Ribbon* ribbon = rig.Widget<Ribbon>("ToolBarPager");
    const QWidget* options = rig.Widget<QWidget>("OptionsButton");
    const QRect optionsOnRibbon(options->mapTo(ribbon, QPoint(0, 0)), options->size());
    QLabel* caption = nullptr;
    for (QLabel* label : ribbon->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        caption = label->text() == ribbon->Caption() ? label : caption;
    QVERIFY(caption);
    QVERIFY2(caption->geometry().left() > optionsOnRibbon.right(),
             qPrintable(QStringLiteral("caption at %1, options button ends at %2")
                            .arg(caption->geometry().left())
                            .arg(optionsOnRibbon.right())));
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->width());
}

void tst_WindowTexts::CheckJournalWidth(SessionWindow& rig) {
    auto* grid = rig.Widget<QTableView>("DBGridEh2");
    const QHeaderView* header = grid->horizontalHeader();
    const int last = header->count() - 1;
    QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
             grid->viewport()->width());
}

QTEST_MAIN(tst_WindowTexts)
#include "tst_WindowTexts.moc"
