// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table `prg`: the eleven lines of the program last read, as the grid shows and edits them.
// Rows are never added or removed. Validity (`Ok`) follows the device's current limits, which
// the owner passes in whenever they change. UI thread only.

#include "ProgramRules.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QLocale>

#include <map>

namespace qm {

class ProgramTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ProgNum, LineNum, SetPoint, Time, NextLine, Mode, ColumnCount };
    // What typing a text into a cell gives: the row with its new value, or why it is refused.
    struct CellInput {
        std::optional<ProgramRow> row;
        QString reason; // empty when taken
    };
    // The grid takes what the set-point field takes: the language's decimal separator or '.',
    // whole tenths, within the limits in force; integers as digits within their field's range;
    // an empty text empties the field.
    static CellInput Input(const ProgramRow& row, int column, const QString& text,
                           const QLocale& locale, float minLimit, float maxLimit);

    // A bool: the row is a line the device accepts.
    static constexpr int OkRole = Qt::UserRole + 1;
    // A text: why the last write did not get this line confirmed; empty when it did.
    static constexpr int FailureRole = Qt::UserRole + 2;
    // The background of a line the last write did not get confirmed.
    static QColor FailedLineColor() { return {255, 190, 110}; }

    // Set points are shown and read in `locale` (the language's), which also reads '.'.
    explicit ProgramTableModel(const QLocale& locale, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes what Input takes; a refusal is told by cellRefused and leaves the cell as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const ProgramRows& Rows() const { return rows_; }
    bool RowIsOk(int row) const;
    float MinLimit() const { return minLimit_; }
    float MaxLimit() const { return maxLimit_; }

    void SetLimits(float minLimit, float maxLimit);
    void SetErrorColor(const QColor& color);
    // Stores a reply in the row of its line; false when the reply left the table unchanged.
    bool StoreReply(const ProgramLineReply& reply);
    // The lines (by line number) that the last transfer did not get confirmed, with the
    // reason; marked until the next transfer or an edit of the line.
    void SetFailedLines(std::map<int, QString> failed);
    // Lines a read did not get: what the device holds there is not known, so they show empty
    // (RowUnknown), for program `program`, whatever they held before.
    void ForgetLines(const std::vector<int>& lines, int program);
    // The operator changed a cell since the table last matched the device (a read, or a write
    // the device confirmed line by line).
    bool HasUnwrittenEdits() const { return edited_; }
    void MarkMatchingDevice() { edited_ = false; }

    static bool IsReadOnlyColumn(int column) { return column == ProgNum || column == LineNum; }

signals:
    // Any stored value or the validity of any row changed.
    void rowsChanged();
    // A typed text was not taken, and why.
    void cellRefused(const QString& reason);

private:
    QString CellText(const ProgramRow& row, int column, bool editing) const;
    QVariant Background(int row, int column) const;
    QVariant RowTip(int row) const;
    void RowChanged(int row);

    ProgramRows rows_ = EmptyProgramRows();
    std::map<int, QString> failed_;
    bool edited_ = false;
    float minLimit_ = -90.0f;
    float maxLimit_ = 90.0f;
    QColor errorColor_{255, 213, 213};
    QLocale locale_;
};

// The set point's text in the grid: the locale's number format without thousands separators,
// so that what is shown reads back as the same number.
QString SetPointText(double value, const QLocale& locale);

} // namespace qm
