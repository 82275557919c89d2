// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalModel.h"

#include "Messages.h"
#include "StatusLines.h"

namespace qm {

// Holds the journal's rows and answers the view's questions about them. Append() stores each row
// together with the flags derived from its status word, and data() later takes the cell text from
// the row and the colours from those flags. A value equal to kNotANumberValue is shown as the text
// that was received for it. EventLogLine() stands apart from the model: it turns the same row into
// one tab-separated line for a log.
QString ValueCellText(double value, const QString& receivedText, const QLocale& locale) {
    return value == kNotANumberValue ? receivedText : FormatTenths(value, locale);
}

// A mode other than 0 and 1 is shown as its number, so 7 gives "7".
QString ModeCellText(std::int32_t mode) {
    if (mode == 0 || mode == 1)
        return ModeName(mode);
    return QString::number(mode);
}

// A link event has only its time and its text; its other fields stay empty, so the line has
// the columns of every other line.
QString EventLogLine(const JournalRow& row, QChar timeSeparator) {
    // Each part is padded with zeros to a fixed width: 9:05:07 and 42 ms with ':' as separator
    // give "09:05:07.042".
    const QTime t = row.Date.time();
    const auto digits = [](int value, int width) {
        return QString::number(value).rightJustified(width, QLatin1Char('0'));
    };
    const QString stamp = digits(t.hour(), 2) + timeSeparator + digits(t.minute(), 2) +
                          timeSeparator + digits(t.second(), 2) + QLatin1Char('.') +
                          digits(t.msec(), 3);
    // Eight tabs, the text and a closing tab make nine tabs, as many as the nine parts below
    // produce with one tab after each.
    if (row.kind == JournalRowKind::LinkEvent)
        return stamp + QString(8, QLatin1Char('\t')) + row.Text + QLatin1Char('\t');
    // QString::number() ignores the locale, so the decimal sign here is a point in any language,
    // unlike in the cells, which use locale_.
    const QString parts[] = {stamp,
                             ModeName(row.Mode),
                             RunStateName(row.ModeState),
                             QString::number(row.SetPoint, 'f', 1),
                             QString::number(row.T_main, 'f', 1),
                             QString::number(row.T_heatsink, 'f', 1),
                             QString::number(row.T_ambient, 'f', 1),
                             row.DeviceStatus,
                             row.Text};
    QString line;
    for (const QString& part : parts)
        line += part + QLatin1Char('\t');
    return line;
}

JournalModel::JournalModel(QColor buttonFace, QColor errorColour, const QLocale& locale,
                           QObject* parent)
    : QAbstractTableModel(parent), buttonFace_(buttonFace), errorColour_(errorColour),
      locale_(locale) {}

void JournalModel::Append(JournalRow row) {
    const int index = rowCount();
    // The row count before the insertion is the new row's index. The change to rows_ must stay
    // between the begin and end calls, or attached views lose step with the model.
    beginInsertRows({}, index, index);
    // A link event has no status word: neither an alarm nor local control.
    const JournalFlags flags =
        row.kind == JournalRowKind::LinkEvent ? JournalFlags{} : JournalFlagsOf(row.DeviceStatus);
    // The flags had to be worked out before this line, as the move may empty row.DeviceStatus.
    rows_.push_back({std::move(row), flags});
    endInsertRows();
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent gets 0, here and in columnCount().
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString JournalModel::CellText(const JournalRow& row, int column) const {
    if (row.kind == JournalRowKind::LinkEvent && column != Date && column != Text)
        return {};
    switch (column) {
    case Date:
        return row.Date.toString(dateFormat_);
    case Mode:
        return ModeCellText(row.Mode);
    case ModeState:
        return RunStateName(row.ModeState);
    case SetPoint:
        return ValueCellText(row.SetPoint, row.setPointText, locale_);
    case T_main:
        return ValueCellText(row.T_main, row.tMainText, locale_);
    case T_heatsink:
        return ValueCellText(row.T_heatsink, row.tHeatsinkText, locale_);
    case T_ambient:
        return ValueCellText(row.T_ambient, row.tAmbientText, locale_);
    case DeviceStatus:
        return row.DeviceStatus;
    case Text:
        return row.Text;
    default:
        return {};
    }
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const StoredRow& stored = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return CellText(stored.row, index.column());
    case Qt::TextAlignmentRole:
        // Without a value the view uses its default alignment, so the long status texts start at
        // the left while the other columns are centred.
        if (index.column() == Text)
            return {};
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        return JournalRowColours(stored.flags, buttonFace_, errorColour_).background;
    case Qt::ForegroundRole: {
        const RowColours colours = JournalRowColours(stored.flags, buttonFace_, errorColour_);
        // An empty QVariant leaves the view's own text colour in place, as for rows that are not
        // under local control.
        return colours.text ? QVariant(*colours.text) : QVariant();
    }
    default:
        return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Two-level titles: the part before '|' spans the neighbouring columns that share it.
    static const char* const titles[ColumnCount] = {
        QT_TR_NOOP("Время"),
        QT_TR_NOOP("Режим работы|Режим"),
        QT_TR_NOOP("Режим работы|Состояние"),
        QT_TR_NOOP("Режим работы|Уставка"),
        QT_TR_NOOP("Температура|Главная"),
        QT_TR_NOOP("Температура|Радиатор"),
        QT_TR_NOOP("Температура|Окр.среды"),
        QT_TR_NOOP("Состояние"),
        QT_TR_NOOP("Расшифровка состояния"),
    };
    // Keeps an index outside the columns from reading past the end of titles.
    if (section < 0 || section >= ColumnCount)
        return {};
    // Translated at each call, as the array holds only the marked source texts. A translation must
    // keep the '|' and give neighbouring columns the same first part, since TwoLevelHeader groups
    // them by comparing it.
    return tr(titles[section]);
}

} // namespace qm
