// SPDX-License-Identifier: GPL-3.0-or-later
#include "Journal.h"

#include "StatusLines.h"
#include "StatusText.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qm {
namespace {

constexpr int kDateWidth = 125; // until the date format is known

QString GroupOf(const QString& title) {
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : title.left(bar);
}

// A title that fills both levels and is wider than its column goes on two lines, broken at the
// blank that leaves the wider line shortest.
QString TwoLineTitle(const QString& title, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(title) <= width)
        return title;
    QString best = title;
    int bestWidth = metrics.horizontalAdvance(title);
    for (qsizetype blank = title.indexOf(u' '); blank > 0; blank = title.indexOf(u' ', blank + 1)) {
        const int wider = std::max(metrics.horizontalAdvance(title.left(blank)),
                                   metrics.horizontalAdvance(title.mid(blank + 1)));
        if (wider < bestWidth) {
            bestWidth = wider;
            best = title.left(blank) + u'\n' + title.mid(blank + 1);
        }
    }
    return best;
}

// The texts a column usually shows besides its title: the widest of them sets its width.
QStringList UsualTexts(int column, const QLocale& locale) {
    switch (column) {
    case JournalModel::Mode:
        return {ModeName(0), ModeName(1)};
    case JournalModel::ModeState:
        return {RunStateName(false), RunStateName(true)};
    case JournalModel::DeviceStatus:
        return {QStringLiteral("0x0000")};
    default:
        return {FormatTenths(kNotANumberValue, locale)};
    }
}

int FittedWidth(const QHeaderView* header, int column, const QLocale& locale) {
    const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
    QStringList texts = UsualTexts(column, locale);
    texts << title.section(QLatin1Char('|'), -1);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, header->fontMetrics().horizontalAdvance(text));
    const QStyle* style = header->style();
    const int margin =
        std::max(style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header),
                 style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, header) + 1);
    return widest + 2 * margin + 4;
}

} // namespace

TwoLevelHeader::TwoLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QSize TwoLevelHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(2 * fontMetrics().height() + 8);
    return size;
}

QString TwoLevelHeader::TitleOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
}

QRect TwoLevelHeader::GroupRect(const QRect& rect, int logicalIndex, const QString& group) const {
    QRect span = rect;
    for (int i = logicalIndex - 1; i >= 0 && GroupOf(TitleOf(i)) == group; --i)
        span.setLeft(span.left() - sectionSize(i));
    for (int i = logicalIndex + 1; i < count() && GroupOf(TitleOf(i)) == group; ++i)
        span.setRight(span.right() + sectionSize(i));
    return span;
}

void TwoLevelHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QString title = TitleOf(logicalIndex);
    const QString group = GroupOf(title);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.textAlignment = Qt::AlignCenter;
    const auto drawCell = [&](const QRect& cell, const QString& text) {
        option.rect = cell;
        option.text = text;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    };
    if (group.isEmpty()) {
        const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        drawCell(rect, TwoLineTitle(title, fontMetrics(), rect.width() - margin));
        return;
    }
    const int half = rect.height() / 2;
    drawCell(QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half),
             title.mid(group.size() + 1));
    // Each section draws its own slice of the shared group title.
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    QRect top = GroupRect(rect, logicalIndex, group);
    top.setHeight(half);
    drawCell(top, group);
    painter->restore();
}

Journal::Journal(QWidget* sheet, const QColor& errorColour) {
    mem = new JournalModel(QApplication::palette().color(QPalette::Button), errorColour,
                           sheet->locale(), sheet);
    mem->setObjectName(QStringLiteral("mem"));
    DBGridEh2 = new QTableView(sheet);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setHorizontalHeader(new TwoLevelHeader(DBGridEh2));
    DBGridEh2->setModel(mem);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setWordWrap(true);
    DBGridEh2->verticalHeader()->hide();
    // Heights are fitted row by row as rows arrive, never for the whole table at once.
    DBGridEh2->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The columns of short values are as wide as they need in the language; the status's
    // meaning takes the rest.
    QHeaderView* header = DBGridEh2->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(JournalModel::Date, kDateWidth);
    for (int column = JournalModel::Date + 1; column < JournalModel::Text; ++column)
        header->resizeSection(column, FittedWidth(header, column, sheet->locale()));
    header->setSectionResizeMode(JournalModel::Text, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh2);
    fitTimer_.setSingleShot(true);
    fitTimer_.setInterval(0);
    QObject::connect(&fitTimer_, &QTimer::timeout, DBGridEh2, [this] { FitNewRows(); });
}

void Journal::Append(JournalRow row) {
    mem->Append(std::move(row));
    if (firstUnfitted_ < 0)
        firstUnfitted_ = mem->rowCount() - 1;
    fitTimer_.start();
}

// Each scroll or height change makes the view reckon every row's position once, so a burst of
// new rows is fitted and shown in one pass. Most rows are as high as the first: with that as
// the default height, fitting them changes nothing and costs nothing however long the journal.
void Journal::FitNewRows() {
    if (firstUnfitted_ < 0)
        return;
    if (!usualHeightSet_) {
        DBGridEh2->resizeRowToContents(firstUnfitted_);
        DBGridEh2->verticalHeader()->setDefaultSectionSize(DBGridEh2->rowHeight(firstUnfitted_));
        usualHeightSet_ = true;
    }
    for (int row = firstUnfitted_; row < mem->rowCount(); ++row)
        DBGridEh2->resizeRowToContents(row);
    firstUnfitted_ = -1;
    DBGridEh2->scrollToBottom();
}

// The date and the time on one line: an "AM" wrapped under the time while the meaning column
// has room helps nobody. The widest of a few dates (two-digit days and hours, AM and PM) sets
// the width.
void Journal::SetDateFormat(const QString& format) {
    mem->SetDateFormat(format);
    const QFontMetrics metrics = DBGridEh2->fontMetrics();
    int widest = 0;
    for (const QTime& time : {QTime(10, 58, 58), QTime(23, 58, 58)}) {
        const QString text = QDateTime(QDate(2026, 12, 28), time).toString(format);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    const int margin =
        2 * (DBGridEh2->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBGridEh2) +
             1) +
        8;
    DBGridEh2->horizontalHeader()->resizeSection(JournalModel::Date,
                                                 std::max(kDateWidth, widest + margin));
}

} // namespace qm
