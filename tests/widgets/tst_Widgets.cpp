// SPDX-License-Identifier: GPL-3.0-or-later
// Our small widgets and the looks, offscreen.

#include "RangeSlider.h"
#include "Ribbon.h"
#include "RichText.h"
#include "Styler.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace qm;

// Checks the track-label formatter, range slider, bold-only rich text, ribbon, stylers and
// contrast helpers through their public calls, with real mouse and key events or grabbed pixels
// where the result shows only on screen. Qt Test calls a slot ending in _data first, then runs its
// namesake once per row, which fetches the columns by name. The class has no fields: what a test
// needs it creates locally, so the tests do not depend on their order. Within a test the order
// matters, because later checks build on the positions, pages or looks set before them.
class tst_Widgets : public QObject {
    Q_OBJECT

private slots:
    void trackLabelFillsTwoNumbers_data();
    void trackLabelFillsTwoNumbers();
    void sliderKeepsThumbsOrderedInsideTheScale();
    void sliderThumbFollowsTheMouse();
    void unknownSliderShowsNoValueAndCannotBeMoved();
    void richTextShowsDeviceTextLiterally_data();
    void richTextShowsDeviceTextLiterally();
    void hiddenRibbonPageKeepsItsIndex();
    void ribbonReportsOnlyRealPageChanges();
    void looksAreDistinctAndCustomColoursStay();
    void onlyAChangedLookIsCommitted();
    void colouringReachesButtonsPanelsAndGrids();
    void readableTextTakesTheBetterOfBlackAndWhite();
    void disabledTextStillReadsOnItsBackground_data();
    void disabledTextStillReadsOnItsBackground();
    void ribbonCaptionStartsAfterTheQuickAccessButtons();
};

// The expected texts are for the numbers -60 and 90, which trackLabelFillsTwoNumbers passes for
// every row; changing them there means changing all rows here.
void tst_Widgets::trackLabelFillsTwoNumbers_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("limits") << QStringLiteral("Пределы температур Min: %d  Max: %d")
                            << QStringLiteral("Пределы температур Min: -60  Max: 90");
    // Nothing is put between the numbers, so -60 and 90 run together as -6090.
    QTest::newRow("adjacent") << QStringLiteral("%d%d") << QStringLiteral("-6090");
    // A single %d takes the first number, and the 90 is dropped without an error.
    QTest::newRow("one only") << QStringLiteral("from %d") << QStringLiteral("from -60");
    QTest::newRow("none") << QStringLiteral("limits") << QStringLiteral("limits");
    // A broken translation must not read arguments that are not there.
    QTest::newRow("foreign conversions")
        << QStringLiteral("%s %d %d %d %n") << QStringLiteral("%s -60 90 %d %n");
}

void tst_Widgets::trackLabelFillsTwoNumbers() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(FormatTrackLabel(format, -60, 90), expected);
}

// The rule behind all the checks is minimum <= left <= right <= maximum after any setter, with a
// signal only when something has moved.
void tst_Widgets::sliderKeepsThumbsOrderedInsideTheScale() {
    RangeSlider slider;
    QCOMPARE(slider.Minimum(), -60);
    QCOMPARE(slider.Maximum(), 90);
    QCOMPARE(slider.LeftPosition(), -60);
    QCOMPARE(slider.RightPosition(), 90);
    QSignalSpy changes(&slider, &RangeSlider::PositionsChanged);

    slider.SetPositions(-10, 55);
    QCOMPARE(changes.count(), 1);
    slider.SetPositions(-10, 55);
    QCOMPARE(changes.count(), 1); // unchanged: no signal

    // Each end is clamped on its own: -200 becomes -60 and 200 becomes 90.
    slider.SetPositions(-200, 200);
    QCOMPARE(slider.LeftPosition(), -60);
    QCOMPARE(slider.RightPosition(), 90);
    // For a crossed pair the left value wins: the right one is lifted from 20 to 30, and the two
    // are not swapped.
    slider.SetPositions(30, 20);
    QCOMPARE(slider.LeftPosition(), 30);
    QCOMPARE(slider.RightPosition(), 30);
    // Both thumbs stand at 30, above the new maximum of 10, so a narrower scale must pull them
    // along to 10.
    slider.SetRange(0, 10);
    QCOMPARE(slider.LeftPosition(), 10);
    QCOMPARE(slider.RightPosition(), 10);
}

void tst_Widgets::sliderThumbFollowsTheMouse() {
    RangeSlider slider;
    slider.SetTrackLabelFormat(QStringLiteral("Min: %d  Max: %d"));
    // A width of 310 leaves 300 pixels of track, which makes 2 pixels per degree: -60 lies at x =
    // 5 and 90 at x = 305. Another width would spoil the expected values below.
    slider.resize(310, slider.sizeHint().height());
    slider.show();
    const int y = slider.height() - 10;
    // The track runs 150 degrees over 300 pixels from x = 5.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(285, y)); // near the right thumb
    // The press alone moves the thumb, before any drag: (285 - 5) / 2 = 140 degrees above -60
    // gives 80.
    QCOMPARE(slider.RightPosition(), 80);
    // x = 5 is the -60 end, where the left thumb stands. The right thumb may meet it there but
    // must not push it away.
    QTest::mouseMove(&slider, QPoint(5, y)); // dragged past the left thumb: stops there
    QCOMPARE(slider.RightPosition(), -60);
    QCOMPARE(slider.LeftPosition(), -60);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(5, y));
    // Both thumbs now lie on -60. The key has to move the right one, which was just dragged, one
    // degree up, so that the two come apart again.
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.RightPosition(), -59);
    QCOMPARE(slider.TrackLabel(), QStringLiteral("Min: -60  Max: -59"));
}

// Until the device reports its limits the slider shows none and takes neither mouse nor keys.
void tst_Widgets::unknownSliderShowsNoValueAndCannotBeMoved() {
    RangeSlider slider;
    slider.SetTrackLabelFormat(QStringLiteral("Min: %d  Max: %d"));
    slider.resize(310, slider.sizeHint().height());
    slider.SetUnknown();
    slider.show();
    QVERIFY(!slider.Known());
    QCOMPARE(slider.TrackLabel(), QStringLiteral("Min: —  Max: —"));
    const int y = slider.height() - 10;
    // The same press, drag and key move the right thumb in sliderThumbFollowsTheMouse; here the
    // label must keep its dashes.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(285, y));
    QTest::mouseMove(&slider, QPoint(5, y));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(5, y));
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.TrackLabel(), QStringLiteral("Min: —  Max: —"));
    slider.SetPositions(-60, 90); // the device's, even where they equal the defaults
    QVERIFY(slider.Known());
    QCOMPARE(slider.TrackLabel(), QStringLiteral("Min: -60  Max: 90"));
}

void tst_Widgets::richTextShowsDeviceTextLiterally_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    // An opening tag without its closing one passes through as it is; nothing is added to balance
    // it.
    QTest::newRow("bold identity")
        << QStringLiteral("<b>QM7350 FW 2.14") << QStringLiteral("<b>QM7350 FW 2.14");
    // Bold tags are recognised in upper case too and come out in lower case.
    QTest::newRow("bold part") << QStringLiteral("Статус: <B>0х0041</B>")
                               << QStringLiteral("Статус: <b>0х0041</b>");
    // Tags other than bold lose their effect: the angle brackets and the ampersand are escaped, so
    // even a plain <br> appears as text.
    QTest::newRow("markup") << QStringLiteral("<img src=x>&<br>")
                            << QStringLiteral("&lt;img src=x&gt;&amp;&lt;br&gt;");
}

void tst_Widgets::richTextShowsDeviceTextLiterally() {
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(BoldTagsOnly(text), html);
}

void tst_Widgets::hiddenRibbonPageKeepsItsIndex() {
    Ribbon ribbon;
    QWidget* pages[3];
    // The loop variable is a reference to the pointer, so the assignment inside the call fills the
    // array while the page is handed over.
    for (QWidget*& page : pages)
        ribbon.AddPage(page = new QWidget, QStringLiteral("page"));
    ribbon.SetActivePage(1);
    ribbon.SetPageVisible(1, false);
    // Hiding the active page's tab does not move the ribbon on by itself.
    QCOMPARE(ribbon.ActivePageIndex(), 1);
    // The hidden page keeps its place in the count; if it were left out, the last page would move
    // from 2 to 1.
    QCOMPARE(ribbon.IndexOf(pages[2]), 2);
    QVERIFY(!ribbon.IsPageVisible(1));
    ribbon.SetPageVisible(1, true);
    QVERIFY(ribbon.IsPageVisible(1));

    // With no page to use, the active one stays; once one may be used it stands in for the
    // active page, which comes back when it may be used again.
    ribbon.SetPagesEnabled(false);
    for (QWidget* page : pages)
        QVERIFY(!page->isEnabled());
    QCOMPARE(ribbon.ActivePageIndex(), 1);
    // Page 2 is now the sole usable one, so it is shown, while the wanted index still remembers
    // page 1.
    ribbon.SetPageEnabled(2, true);
    QCOMPARE(ribbon.ActivePageIndex(), 2);
    QCOMPARE(ribbon.WantedPageIndex(), 1);
    ribbon.SetActivePage(0); // asked for while disabled: waits too
    QCOMPARE(ribbon.ActivePageIndex(), 2);
    QCOMPARE(ribbon.WantedPageIndex(), 0);
    // Page 0 was asked for last, so the ribbon goes there and not back to page 1.
    ribbon.SetPagesEnabled(true);
    QCOMPARE(ribbon.ActivePageIndex(), 0);
    QCOMPARE(ribbon.WantedPageIndex(), 0);
}

void tst_Widgets::ribbonReportsOnlyRealPageChanges() {
    Ribbon ribbon;
    for (int i = 0; i < 3; ++i)
        ribbon.AddPage(new QWidget, QStringLiteral("page %1").arg(i));
    QCOMPARE(ribbon.ActivePageIndex(), 0);
    // The spy starts after the pages are added, when page 0 is already active, so it counts just
    // the calls below.
    QSignalSpy changes(&ribbon, &Ribbon::ActivePageChanged);
    ribbon.SetActivePage(2);
    ribbon.SetActivePage(2);
    // There are pages 0 to 2; an index beyond them is ignored and leaves page 2 active.
    ribbon.SetActivePage(7);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 2);
    QCOMPARE(ribbon.ActivePage(), ribbon.Page(2));
}

void tst_Widgets::looksAreDistinctAndCustomColoursStay() {
    Styler toolbar(Styler::Kind::Toolbar);
    int changes = 0;
    toolbar.SetChangeHandler([&] { ++changes; });
    toolbar.SetStyle(Styler::kToolbarLuna);
    const StylerColors blue = toolbar.Colors();
    toolbar.SetStyle(Styler::kToolbarSilver);
    const StylerColors silver = toolbar.Colors();
    QVERIFY(blue.background != silver.background);
    QVERIFY(blue.button != silver.button);
    // The blue look must be clearly tinted, while the silver one below must stay close to grey;
    // the margins of 40 and 16 leave room to adjust the shades.
    QVERIFY(blue.background.blue() - blue.background.red() > 40);
    QVERIFY(qAbs(silver.background.blue() - silver.background.red()) < 16);

    // Writing a custom colour calls no handler by itself. The SetStyle that follows reports it, so
    // the count below is 3: Luna, Silver and Custom.
    toolbar.CustomColors().tab = Qt::red;
    toolbar.SetStyle(Styler::kCustom);
    QCOMPARE(toolbar.Colors().tab, QColor(Qt::red));
    QCOMPARE(toolbar.Style(), Styler::kCustom);
    QCOMPARE(changes, 3);

    // Each kind has its own numbers: the panel's blue is 8, not the toolbar's 4.
    Styler panel(Styler::Kind::Panel);
    panel.SetStyle(Styler::kToolbarLuna);
    // A number that belongs to the other kind leaves the panel without a valid background colour.
    QVERIFY(!panel.Colors().background.isValid());
    panel.SetStyle(Styler::kPanelLuna);
    QVERIFY(panel.Colors().background.isValid());
}

// Every report brings its look again; the views follow only a change.
void tst_Widgets::onlyAChangedLookIsCommitted() {
    Styler toolbar(Styler::Kind::Toolbar);
    int changes = 0;
    toolbar.SetChangeHandler([&] { ++changes; });
    // 1: changed and told once, 0: no change and nothing told, -1: the two disagree.
    const auto commit = [&](int style) {
        // Comparing the handler's count before and after ties the return value of SetStyle to the
        // notification, so a caller may rely on either.
        const int before = changes;
        const bool changed = toolbar.SetStyle(style);
        if (changes - before != (changed ? 1 : 0))
            return -1;
        return changed ? 1 : 0;
    };
    QCOMPARE(commit(Styler::kToolbarLuna), 1);
    QCOMPARE(commit(Styler::kToolbarLuna), 0);
    QCOMPARE(commit(Styler::kCustom), 1); // the blue colours, under another number
    QCOMPARE(commit(Styler::kCustom), 0);
    toolbar.CustomColors().background = Qt::red;
    // The style number is the same as before; the edited background alone makes this a change, so
    // comparing numbers would not be enough.
    QCOMPARE(commit(Styler::kCustom), 1);
    QCOMPARE(commit(Styler::kCustom), 0);
    QCOMPARE(commit(Styler::kToolbarLuna), 1);

    // The first commit counts even when it keeps the colours a styler starts with.
    Styler fresh(Styler::Kind::Panel);
    QVERIFY(fresh.SetStyle(Styler::kCustom));
}

void tst_Widgets::colouringReachesButtonsPanelsAndGrids() {
    QWidget window;
    auto* glow = new QToolButton(&window);
    auto* own = new QToolButton(&window);
    // The property marks a button that styles itself; its own style sheet must survive the
    // colouring.
    own->setProperty(kOwnLookProperty, true);
    own->setStyleSheet(QStringLiteral("border: none;"));
    auto* panel = new QFrame(&window);
    panel->setObjectName(QStringLiteral("StripPanel"));
    auto* plainFrame = new QFrame(&window);
    // A frame is coloured by its object name, so one without the panel name stays untouched.
    plainFrame->setObjectName(QStringLiteral("Divider"));
    auto* label = new QLabel(&window);
    // QLabel derives from QFrame, so a label with a panel's name would be caught by a plain cast
    // to QFrame; it must be left alone.
    label->setObjectName(QStringLiteral("CaptionPanel"));
    auto* grid = new QTableView(panel);
    // The view does not take ownership of its model, so the model lives on the stack of this test.
    QStandardItemModel cells(2, 2);
    grid->setModel(&cells);
    window.resize(300, 200);
    glow->setGeometry(0, 0, 60, 24);
    panel->setGeometry(100, 0, 100, 100);
    grid->setGeometry(10, 10, 80, 80);

    ColourComponents(&window, Qt::red, Qt::darkRed, Qt::green, Qt::blue, Qt::black);
    window.show();
    // The point is at the left edge, halfway down the 24 pixel high button, and must show the
    // first colour passed.
    QCOMPARE(glow->grab().toImage().pixelColor(3, 12), QColor(Qt::red));
    // The grid starts at (10, 10) inside the panel, so (2, 2) shows the panel itself.
    QCOMPARE(panel->grab().toImage().pixelColor(2, 2), QColor(Qt::green));
    QCOMPARE(own->styleSheet(), QStringLiteral("border: none;"));
    QVERIFY(plainFrame->styleSheet().isEmpty());
    QVERIFY(label->styleSheet().isEmpty());
    QCOMPARE(grid->horizontalHeader()->grab().toImage().pixelColor(6, 6), QColor(Qt::blue));
}

void tst_Widgets::readableTextTakesTheBetterOfBlackAndWhite() {
    // Black on white is the greatest ratio, (1 + 0.05) / (0 + 0.05) = 21; it is rounded because
    // the result is floating point.
    QCOMPARE(qRound(ContrastRatio(Qt::black, Qt::white)), 21);
    QCOMPARE(ContrastRatio(Qt::red, Qt::red), 1.0);
    // By the WCAG formula pure red has about 5.3 to black and 4.0 to white, so black wins; the
    // darker red has about 10.9 to white and 1.9 to black.
    const struct {
        QColor background;
        QColor text;
    } cases[] = {{QColor(255, 0, 0), Qt::black},
                 {QColor(128, 0, 0), Qt::white},
                 {QColor(255, 255, 200), Qt::black},
                 {QColor(0, 0, 160), Qt::white}};
    for (const auto& c : cases) {
        QCOMPARE(ReadableTextOn(c.background), c.text);
        QVERIFY(ContrastRatio(c.text, c.background) >= 4.5);
    }
}

void tst_Widgets::disabledTextStillReadsOnItsBackground_data() {
    QTest::addColumn<QColor>("background");
    QTest::newRow("alarm red") << QColor(255, 0, 0);
    QTest::newRow("dark red frame") << QColor(128, 0, 0);
    QTest::newRow("pale red button") << Mix(QColor(255, 0, 0), Qt::white, 0.45);
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("mid grey") << QColor(128, 128, 128);
    QTest::newRow("blue") << QColor(0, 0, 160);
}

// A disabled text keeps 4.5:1 on its background, and is paler than an enabled one where the
// background leaves room for it.
void tst_Widgets::disabledTextStillReadsOnItsBackground() {
    QFETCH(QColor, background);
    const QColor disabled = DisabledTextOn(background);
    QVERIFY2(ContrastRatio(disabled, background) >= kReadableContrast,
             qPrintable(QStringLiteral("%1 on %2: %3")
                            .arg(disabled.name(), background.name())
                            .arg(ContrastRatio(disabled, background))));
    const QColor enabled = ReadableTextOn(background);
    // The paler text is demanded only where the enabled one has at least 1.0 to spare. Pure red,
    // with about 5.3, leaves too little room for that, while white, with 21, is checked.
    if (ContrastRatio(enabled, background) >= kReadableContrast + 1.0)
        QVERIFY(ContrastRatio(disabled, background) < ContrastRatio(enabled, background));
}

// Also when a button's text grows after the ribbon was laid out.
void tst_Widgets::ribbonCaptionStartsAfterTheQuickAccessButtons() {
    Ribbon ribbon;
    auto* device = new QToolButton;
    device->setText(QStringLiteral("Device"));
    device->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ribbon.QuickAccessBar()->addWidget(device);
    ribbon.SetCaption(QStringLiteral("Thermostat (local control)"));
    ribbon.resize(774, 150);
    ribbon.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
    QLabel* caption = nullptr;
    // The caption label is found by its text among the ribbon's direct children, so labels deeper
    // inside the pages or bars cannot be mistaken for it.
    for (QLabel* label : ribbon.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        caption = label->text() == ribbon.Caption() ? label : caption;
    QVERIFY(caption);
    // The button sits in a nested bar, so its right edge is mapped to the ribbon's coordinates,
    // and anew at each call because the button grows later.
    const auto buttonEnd = [&] { return device->mapTo(&ribbon, QPoint(device->width(), 0)).x(); };
    QVERIFY(caption->x() >= buttonEnd());
    device->setText(QStringLiteral("QM7350 FW 2.14 SN 004711 and some more"));
    // The layout follows the new text only once events are handled, hence the retries. The width
    // condition makes sure the button has really grown; without it the old, narrow button would
    // pass at once.
    QTRY_VERIFY(caption->x() >= buttonEnd() && device->width() >= device->sizeHint().width());
}

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(tst_Widgets)
#include "tst_Widgets.moc"
