// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grid `DBGridEh1` and its cell editors: numeric cells take numbers only (or nothing, to
// empty the field); a text that is not a number is refused and the cell stays in editing until
// it is corrected or the edit is cancelled with Escape.

#include <QStyledItemDelegate>
#include <QTableView>
#include <QValidator>

namespace qm {

class NumberValidator : public QValidator {
public:
    enum class Kind { Integer, Real };
    explicit NumberValidator(Kind kind, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    Kind kind_;
};

class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

class ProgramGrid : public QTableView {
public:
    explicit ProgramGrid(QWidget* parent = nullptr);
};

} // namespace qm
