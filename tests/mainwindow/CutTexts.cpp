// SPDX-License-Identifier: GPL-3.0-or-later
#include "CutTexts.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace qm::test {
namespace {

// How much of the widget's width its parents let be seen.
int VisibleWidth(const QWidget* widget) {
    // Starts in the widget's own coordinates; each turn moves the rectangle into the parent's and
    // clips it there. A 100 px wide label at x = 80 in a parent of 150 px keeps 70 px.
    QRect seen = widget->rect();
    // Stops at the window, whose position is not one inside a parent's area.
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        seen.translate(w->pos());
        seen &= w->parentWidget()->rect();
    }
    // A rectangle without height counts as unseen, whatever its width.
    return seen.isEmpty() ? 0 : seen.width();
}

QString NameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Collects the findings of one search. Visit() picks the check for a widget's class, the check
// works out the room needed and the room there is, and Need() compares them. `cut` grows over all
// visits, and one widget may add several entries.
struct Finder {
    QStringList cut;

    // An exact fit passes: 70 px in 70 is fine, 71 in 70 is reported. Cells() also passes heights
    // through here.
    void Need(const QWidget* widget, const QString& text, int needed, int available) {
        if (!text.isEmpty() && needed > available)
            cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                       .arg(NameOf(widget), text)
                       .arg(needed)
                       .arg(available);
    }

    // A label whose tool tip holds its whole text (the status bar's, the terminal's message) may
    // be cut: the text is one pointer's rest away.
    void Label(const QLabel* label) {
        // A wrapping label can go on to another line, so its width alone does not tell whether it
        // is cut.
        if (label->wordWrap())
            return;
        // The label may hold rich text, so its tags are dropped before the search in the tool tip.
        // An empty text is kept out because every tool tip contains it.
        const QString plain = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        if (!plain.isEmpty() && label->toolTip().contains(plain))
            return;
        // The size hint counts the label's margins as well as its text.
        Need(label, label->text(), label->sizeHint().width(), VisibleWidth(label));
    }

    // A tool button shows its text unless it shows only its icon.
    void Button(const QAbstractButton* button) {
        const auto* tool = qobject_cast<const QToolButton*>(button);
        // The style alone does not decide: without an icon Qt draws the text even in the icon-only
        // style, so such a button is still measured.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return;
        Need(button, button->text(), button->sizeHint().width(), VisibleWidth(button));
    }

    // Every tab lies whole within the bar, so none needs the scroll arrows, and holds its text.
    void Tabs(const QTabBar* tabs) {
        const int visible = VisibleWidth(tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QRect tab = tabs->tabRect(i);
            const QString text = tabs->tabText(i);
            // right() is the last pixel inside the tab, hence the 1: a tab at x = 80 that is 50 px
            // wide ends at 129 and needs 130 px of the bar.
            Need(tabs, text, tab.right() + 1, visible);
            // A tab that lies within the bar may still be too narrow for its own text. Blanks
            // around the text may be lost.
            Need(tabs, text, tabs->fontMetrics().horizontalAdvance(text.trimmed()), tab.width());
            // A tab scrolled off to the left has a small right edge and would pass the first
            // check.
            if (tab.left() < 0)
                cut << NameOf(tabs) + QStringLiteral(" \"%1\": scrolled out").arg(text);
        }
    }

    // The narrowest a title can be drawn: a title without a group has both levels and may
    // break at one blank.
    static int TitleWidth(const QFontMetrics& metrics, const QString& title, bool twoLines) {
        // Begins with the title on one line, then tries a break at each blank; a broken title is
        // as wide as its wider half. Halves of 30 and 45 px need 45. With `twoLines` false the
        // loop never runs and the full width stands.
        int narrowest = metrics.horizontalAdvance(title);
        for (qsizetype blank = title.indexOf(u' '); twoLines && blank > 0;
             blank = title.indexOf(u' ', blank + 1))
            narrowest =
                std::min(narrowest, std::max(metrics.horizontalAdvance(title.left(blank)),
                                             metrics.horizontalAdvance(title.mid(blank + 1))));
        return narrowest;
    }

    // Titles "group|title" are drawn on two levels: the group across its neighbours.
    void Header(const QHeaderView* header) {
        if (header->orientation() != Qt::Horizontal || !header->model())
            return;
        const QFontMetrics metrics = header->fontMetrics();
        const int margin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const auto title = [&](int section) {
            return header->model()->headerData(section, Qt::Horizontal).toString();
        };
        // Everything before the last bar: "a|b" gives "a", and a title without a bar gives an
        // empty group.
        const auto groupOf = [&](int section) { return title(section).section(u'|', 0, -2); };
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString own = title(i).section(u'|', -1);
            const QString group = groupOf(i);
            Need(header, own, TitleWidth(metrics, own, group.isEmpty()) + margin,
                 header->sectionSize(i));
            // The column's right edge must also lie within the viewport: one that starts at 250
            // and is 80 px wide needs 330.
            Need(header, own, header->sectionViewportPosition(i) + header->sectionSize(i),
                 header->viewport()->width());
            // A group is measured once, at the first column of its run; the columns after it with
            // the same group are passed over.
            if (group.isEmpty() || (i > 0 && groupOf(i - 1) == group))
                continue;
            int span = 0;
            // Adds up the run of neighbours that share the group: columns of 60 and 70 px give it
            // 130. A hidden column has size 0 and adds nothing.
            for (int j = i; j < header->count() && groupOf(j) == group; ++j)
                span += header->sectionSize(j);
            Need(header, group, metrics.horizontalAdvance(group) + margin, span);
        }
    }

    // A wrapping cell may break only between words and must be tall enough for its lines.
    void Cells(const QTableView* view) {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QFontMetrics metrics = view->fontMetrics();
        // The style's focus margin plus one pixel, on the left and on the right, is taken off the
        // column before any text is measured.
        const int margin =
            2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // Goes through the model and not the viewport, so rows that are scrolled out of sight are
        // measured too.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString text = model->index(row, column).data().toString();
                const int width = view->columnWidth(column) - margin;
                if (!view->wordWrap()) {
                    Need(view, text, metrics.horizontalAdvance(text), width);
                    continue;
                }
                // Word wrap does not split a word, so each one must fit the column by itself.
                for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
                    Need(view, word, metrics.horizontalAdvance(word), width);
                // The height is left practically unlimited so that the width alone decides the
                // number of lines. Three lines of 15 px then need a row of 45.
                const QRect lines =
                    metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text);
                Need(view, text, lines.height(), view->rowHeight(row));
            }
        }
    }

    // A line edit scrolls a long text instead of showing it all, so the full text is held against
    // the room left inside. With 120 px visible, a frame of 2 and no text margins, that is 120 - 4
    // - 4 = 112.
    void Edit(const QLineEdit* edit) {
        const int frame =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins margins = edit->textMargins();
        const int available = VisibleWidth(edit) - 2 * frame - 4 - margins.left() - margins.right();
        Need(edit, edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()), available);
    }

    // The first class that matches decides, and other widgets are ignored. None of these classes
    // derives from another, so the order of the tests does not matter.
    void Visit(const QWidget* widget) {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            Label(label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            Button(button);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            Tabs(tabs);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            Header(header);
        else if (const auto* view = qobject_cast<const QTableView*>(widget))
            Cells(view);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            Edit(edit);
    }
};

} // namespace

// Searches the descendants at every depth, but not `root` itself. The window must be shown first:
// until then no child counts as visible and the list comes back empty, as if all fitted. A table's
// headers are children of their own and get their own visit.
QStringList CutTexts(const QWidget* root) {
    Finder finder;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->isVisible())
            finder.Visit(widget);
    }
    return finder.cut;
}

} // namespace qm::test
