// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grid `DBGridEh1` and its cell editors. An editor takes any text, so nothing typed is
// dropped unseen (a comma where the language writes a point would otherwise vanish and 27,5
// become 275); the table takes the text by the set-point field's rules or refuses it with its
// reason (ProgramTableModel::cellRefused): the cell stays in editing until the text is
// corrected or the edit is cancelled with Escape, and keeps its value.

#include <QStyledItemDelegate>
#include <QTableView>

namespace qm {

class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

class ProgramGrid : public QTableView {
public:
    explicit ProgramGrid(QWidget* parent = nullptr);
};

} // namespace qm
