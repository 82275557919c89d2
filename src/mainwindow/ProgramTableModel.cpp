// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramTableModel.h"

#include "ProgramTexts.h"
#include "RegulationInput.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>

#include <algorithm>

namespace qm {
namespace {

// The columns keep the fields' names; what they are called is said in the language.
const char* const kTitles[ProgramTableModel::ColumnCount] = {
    QT_TRANSLATE_NOOP("qm::ProgramTableModel", "Прогр."),
    QT_TRANSLATE_NOOP("qm::ProgramTableModel", "Строка"),
    QT_TRANSLATE_NOOP("qm::ProgramTableModel", "Уставка, °C"),
    QT_TRANSLATE_NOOP("qm::ProgramTableModel", "Время, с"),
    QT_TRANSLATE_NOOP("qm::ProgramTableModel", "След. строка"),
    QT_TRANSLATE_NOOP("qm::ProgramTableModel", "Режим")};
// Stands in the grid for the value kPrgNoSetPoint. CellText puts it there and setData refuses it
// as input, so both must use the same text.
const QString kNoSetPointText = QStringLiteral("NAN");

// Digits with an optional sign and blanks around; nothing else.
std::optional<int> ReadInteger(const QString& text) {
    // Nine digits at most keep the number within an int: 999999999 fits, so toInt cannot overflow.
    // A longer number is refused as if it were no integer.
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString typed = text.trimmed();
    if (!shape.match(typed).hasMatch())
        return std::nullopt;
    return typed.toInt();
}

// Called only for the columns that have an integer field, since Input has turned the others away
// before; the default is therefore Mode.
RowFault FaultOfColumn(int column) {
    switch (column) {
    case ProgramTableModel::Time:
        return RowFault::Time;
    case ProgramTableModel::NextLine:
        return RowFault::NextLine;
    default:
        return RowFault::Mode;
    }
}

QString IntegerText(const std::optional<int>& value) {
    return value ? QString::number(*value) : QString();
}

// The integer field behind an editable column; Row is ProgramRow or const ProgramRow.
template <class Row> auto IntegerField(Row& row, int column) -> decltype(&row.Time) {
    // The pointer type comes from row.Time, so a const row gives a pointer to const: CellText can
    // only read through it, while Input writes through the one to its own copy.
    switch (column) {
    case ProgramTableModel::Time:
        return &row.Time;
    case ProgramTableModel::NextLine:
        return &row.NextLine;
    case ProgramTableModel::Mode:
        return &row.Mode;
    default:
        return nullptr;
    }
}

} // namespace

QString SetPointText(double value, const QLocale& locale) {
    // The options are set on a copy, so the caller's locale keeps its own. Fifteen significant
    // digits leave out the binary remainder of a double: 27.1 shows as 27.1, not
    // 27.100000000000001.
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'g', 15);
}

ProgramTableModel::CellInput ProgramTableModel::Input(const ProgramRow& row, int column,
                                                      const QString& text, const QLocale& locale,
                                                      float minLimit, float maxLimit) {
    // All changes go to this copy. The table is not touched here; setData stores the returned row
    // once it is taken.
    ProgramRow changed = row;
    const bool empty = text.trimmed().isEmpty();
    if (column == SetPoint) {
        // Emptying a field is taken without a check against the rules, even if the row is then no
        // longer valid.
        if (empty) {
            changed.SetPoint.reset();
            return {changed, {}};
        }
        const CheckedInput<double> input =
            RegulationInput::SetPoint(text, locale, SetPointRange{minLimit, maxLimit});
        if (!input.value)
            return {std::nullopt, input.reason};
        changed.SetPoint = input.value;
        return {changed, {}};
    }
    std::optional<int>* field = IntegerField(changed, column);
    // The program and line number columns have no integer field to edit: refused, with an empty
    // reason.
    if (!field)
        return {std::nullopt, {}};
    if (empty) {
        field->reset();
        return {changed, {}};
    }
    const std::optional<int> number = ReadInteger(text);
    if (!number)
        return {std::nullopt, tr("«%1» — не целое число").arg(text.trimmed())};
    *field = number;
    // Only the fault of the typed column refuses the text. Faults elsewhere in the row do not
    // count, so an empty row can be filled cell by cell: a good Time is taken while Mode is still
    // empty.
    const RowFault fault = FaultOfColumn(column);
    const std::vector<RowFault> faults = RowFaults(changed, minLimit, maxLimit);
    if (std::find(faults.begin(), faults.end(), fault) != faults.end())
        return {std::nullopt, RowFaultText(fault, changed, minLimit, maxLimit)};
    return {changed, {}};
}

ProgramTableModel::ProgramTableModel(const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), locale_(locale) {
    setObjectName(QStringLiteral("prg"));
}

int ProgramTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and a cell has no children.
    return parent.isValid() ? 0 : kPrgLineCount;
}

int ProgramTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Worked out anew on each call from the row and the present limits, so there is no stored flag to
// keep up to date. `row` must be an index within the table.
bool ProgramTableModel::RowIsOk(int row) const {
    return RowOk(rows_[row], minLimit_, maxLimit_);
}

QString ProgramTableModel::CellText(const ProgramRow& row, int column, bool editing) const {
    switch (column) {
    case ProgNum:
        return IntegerText(row.ProgNum);
    case LineNum:
        return QString::number(row.LineNum);
    case SetPoint: {
        if (!row.SetPoint)
            return {};
        const QString text = SetPointText(*row.SetPoint, locale_);
        // An edit starts from the number itself, the display shows the mark. The texts are
        // compared, not the doubles, so a value that prints like kPrgNoSetPoint counts as it.
        return !editing && text == SetPointText(kPrgNoSetPoint, locale_) ? kNoSetPointText : text;
    }
    default:
        // The pointer is not null here: the cases above have taken the other columns, and Time,
        // NextLine and Mode each have a field.
        return IntegerText(*IntegerField(row, column));
    }
}

QVariant ProgramTableModel::Background(int row, int column) const {
    // The order decides which colour wins: a line the transfer did not get confirmed hides an
    // invalid one, and both hide the grey of the read-only columns.
    if (failed_.count(row))
        return FailedLineColor();
    if (!RowIsOk(row))
        return errorColor_;
    if (IsReadOnlyColumn(column))
        return QApplication::palette().color(QPalette::Button);
    return {};
}

QVariant ProgramTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ProgramRow& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, index.column(), false);
    case Qt::EditRole:
        return CellText(row, index.column(), true);
    case Qt::BackgroundRole:
        return Background(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case OkRole:
        return RowIsOk(index.row());
    case FailureRole: {
        const auto failed = failed_.find(index.row());
        return failed == failed_.end() ? QVariant() : QVariant(failed->second);
    }
    case Qt::ToolTipRole:
        return RowTip(index.row());
    default:
        return {};
    }
}

// Why a row is marked: what the last transfer found, else why it breaks the device's rules.
QVariant ProgramTableModel::RowTip(int row) const {
    const auto failed = failed_.find(row);
    if (failed != failed_.end())
        return failed->second;
    // A line that is not known gets no tip, since a list of broken rules would speak of values
    // nobody has read.
    if (RowIsOk(row) || RowUnknown(rows_[row]))
        return {};
    return RowFaultTexts(rows_[row], minLimit_, maxLimit_).join(u'\n');
}

QVariant ProgramTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount)
        return tr(kTitles[section]);
    return {};
}

Qt::ItemFlags ProgramTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return IsReadOnlyColumn(index.column()) ? base : base | Qt::ItemIsEditable;
}

bool ProgramTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // These refusals are silent; cellRefused is kept for a text that Input turned down.
    if (!index.isValid() || role != Qt::EditRole || IsReadOnlyColumn(index.column()))
        return false;
    const QString text = value.toString();
    // What is shown for a set point the device could not send is no number to take back.
    if (index.column() == SetPoint && text == kNoSetPointText)
        return false;
    const CellInput input =
        Input(rows_[index.row()], index.column(), text, locale_, minLimit_, maxLimit_);
    if (!input.row) {
        // The row index serves as the line number, the first line being 0. The false that follows
        // makes NumberDelegate keep its editor open.
        emit cellRefused(tr("Строка %1: %2").arg(index.row()).arg(input.reason));
        return false;
    }
    // An unchanged value counts as taken, but sends no signal, sets no edit flag and leaves a
    // failure mark in place. The grid's second commit of the same text ends here.
    if (*input.row == rows_[index.row()])
        return true;
    rows_[index.row()] = *input.row;
    // The mark spoke of the old value. It goes before the signals, so that whoever repaints or
    // reads the row on them finds the new state.
    failed_.erase(index.row());
    edited_ = true;
    RowChanged(index.row());
    return true;
}

void ProgramTableModel::RowChanged(int row) {
    // The whole row is reported, since one changed cell can alter the validity and with it the
    // background of all the others.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit rowsChanged();
}

void ProgramTableModel::SetLimits(float minLimit, float maxLimit) {
    if (minLimit == minLimit_ && maxLimit == maxLimit_)
        return;
    minLimit_ = minLimit;
    maxLimit_ = maxLimit;
    // Validity depends on the limits, so new ones can change the look of every row though no
    // stored value changed.
    emit dataChanged(index(0, 0), index(kPrgLineCount - 1, ColumnCount - 1));
    emit rowsChanged();
}

void ProgramTableModel::SetErrorColor(const QColor& color) {
    errorColor_ = color;
    emit dataChanged(index(0, 0), index(kPrgLineCount - 1, ColumnCount - 1), {Qt::BackgroundRole});
}

void ProgramTableModel::SetFailedLines(std::map<int, QString> failed) {
    if (failed.empty() && failed_.empty())
        return;
    // The new map replaces the old one as a whole: marks it does not name disappear, and an empty
    // map clears them all.
    failed_ = std::move(failed);
    emit dataChanged(index(0, 0), index(kPrgLineCount - 1, ColumnCount - 1),
                     {Qt::BackgroundRole, Qt::ToolTipRole, FailureRole});
}

void ProgramTableModel::ForgetLines(const std::vector<int>& lines, int program) {
    for (int line : lines) {
        if (line < 0 || line >= kPrgLineCount)
            continue;
        // The line keeps its line number and takes the given program number; its other fields
        // return to those of a new ProgramRow.
        ProgramRow unknown;
        unknown.LineNum = line;
        unknown.ProgNum = program;
        // A line already in this state sends no signal. The edit flag is not touched here either;
        // clearing it is left to MarkMatchingDevice.
        if (rows_[line] == unknown)
            continue;
        rows_[line] = unknown;
        RowChanged(line);
    }
}

bool ProgramTableModel::StoreReply(const ProgramLineReply& reply) {
    // The qualifier is needed: a plain StoreReply would find this method instead of the free
    // function. An empty result means no row to report, so no signal is sent.
    const std::optional<int> row = qm::StoreReply(rows_, reply);
    if (row)
        RowChanged(*row);
    return row.has_value();
}

} // namespace qm
