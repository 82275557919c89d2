// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramTableModel.h"

#include "RegulationInput.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>

namespace qm {
namespace {

const char* const kTitles[ProgramTableModel::ColumnCount] = {"ProgNum", "LineNum",  "SetPoint",
                                                             "Time",    "NextLine", "Mode"};
const QString kNoSetPointText = QStringLiteral("NAN");

QString IntegerText(const std::optional<int>& value) {
    return value ? QString::number(*value) : QString();
}

// The integer field behind an editable column; Row is ProgramRow or const ProgramRow.
template <class Row> auto IntegerField(Row& row, int column) -> decltype(&row.Time) {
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
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'g', 15);
}

std::optional<double> ParseSetPointText(const QString& text, const QLocale& locale) {
    return ReadDecimal(text, locale);
}

ProgramTableModel::ProgramTableModel(const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), locale_(locale) {
    setObjectName(QStringLiteral("prg"));
}

int ProgramTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kPrgLineCount;
}

int ProgramTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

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
        return !editing && text == SetPointText(kPrgNoSetPoint, locale_) ? kNoSetPointText : text;
    }
    default:
        return IntegerText(*IntegerField(row, column));
    }
}

QVariant ProgramTableModel::Background(int row, int column) const {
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
    case FailureRole:
    case Qt::ToolTipRole: {
        const auto failed = failed_.find(index.row());
        return failed == failed_.end() ? QVariant() : QVariant(failed->second);
    }
    default:
        return {};
    }
}

QVariant ProgramTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount)
        return QLatin1String(kTitles[section]);
    return {};
}

Qt::ItemFlags ProgramTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return IsReadOnlyColumn(index.column()) ? base : base | Qt::ItemIsEditable;
}

bool ProgramTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || IsReadOnlyColumn(index.column()))
        return false;
    const QString text = value.toString().trimmed();
    ProgramRow row = rows_[index.row()];
    if (index.column() == SetPoint) {
        const std::optional<double> number = ParseSetPointText(text, locale_);
        if (!text.isEmpty() && !number)
            return false;
        row.SetPoint = number;
    } else {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!text.isEmpty() && !ok)
            return false;
        *IntegerField(row, index.column()) = text.isEmpty() ? std::nullopt : std::optional(number);
    }
    rows_[index.row()] = row;
    failed_.erase(index.row());
    RowChanged(index.row());
    return true;
}

void ProgramTableModel::RowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit rowsChanged();
}

void ProgramTableModel::SetLimits(float minLimit, float maxLimit) {
    if (minLimit == minLimit_ && maxLimit == maxLimit_)
        return;
    minLimit_ = minLimit;
    maxLimit_ = maxLimit;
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
    failed_ = std::move(failed);
    emit dataChanged(index(0, 0), index(kPrgLineCount - 1, ColumnCount - 1),
                     {Qt::BackgroundRole, Qt::ToolTipRole, FailureRole});
}

bool ProgramTableModel::StoreReply(const ProgramLineReply& reply) {
    const std::optional<int> row = qm::StoreReply(rows_, reply);
    if (row)
        RowChanged(*row);
    return row.has_value();
}

} // namespace qm
