// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramGrid.h"

#include "ProgramTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace qm {

namespace {

constexpr const char* kCellProperty = "qmCell";

} // namespace

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                      const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The editor carries its own cell, so eventFilter can reach the model with nothing but the
    // editor in hand. A persistent index follows its cell when the model moves rows and turns
    // invalid when the row goes.
    editor->setProperty(kCellProperty, QVariant::fromValue(QPersistentModelIndex(index)));
    return editor;
}

// Enter or Tab on a text the table refuses keeps the cell in editing, its reason said, until
// the text is corrected or Escape cancels it.
bool NumberDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                             key == Qt::Key_Backtab;
        const auto cell = editor->property(kCellProperty).value<QPersistentModelIndex>();
        // A text the table takes is stored here and then goes on to the base filter, which commits
        // it again and closes the editor. The second setData finds the row equal to what is stored
        // and answers true without a signal.
        if (commits && cell.isValid() &&
            !const_cast<QAbstractItemModel*>(cell.model())->setData(cell, editor->text()))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

ProgramGrid::ProgramGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("DBGridEh1"));
    // The view does not take ownership of a delegate; the parent given here deletes it with the
    // grid.
    setItemDelegate(new NumberDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Typing over a selected cell starts an edit. The model's flags keep the read-only columns out
    // of it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

} // namespace qm
