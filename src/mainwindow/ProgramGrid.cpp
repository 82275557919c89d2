// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramGrid.h"

#include "ProgramTableModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>

namespace qm {

NumberValidator::NumberValidator(Kind kind, QObject* parent) : QValidator(parent), kind_(kind) {}

// Typing stays possible through the incomplete forms of a number ("-", "12."), which cannot be
// committed; letters cannot even be typed.
QValidator::State NumberValidator::validate(QString& input, int& /*pos*/) const {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Acceptable;
    const QString point = QRegularExpression::escape(locale().decimalPoint());
    const QRegularExpression shape(kind_ == Kind::Integer
                                       ? QStringLiteral("^[+-]?\\d*$")
                                       : QStringLiteral("^[+-]?\\d*((\\.|%1)\\d*)?$").arg(point));
    if (!shape.match(text).hasMatch())
        return Invalid;
    bool ok = false;
    if (kind_ == Kind::Integer)
        text.toInt(&ok);
    else
        ok = ParseSetPointText(text, locale()).has_value();
    return ok ? Acceptable : Intermediate;
}

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                      const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto kind = index.column() == ProgramTableModel::SetPoint
                          ? NumberValidator::Kind::Real
                          : NumberValidator::Kind::Integer;
    auto* validator = new NumberValidator(kind, editor);
    validator->setLocale(editor->locale()); // the language's, as the grid shows
    editor->setValidator(validator);
    return editor;
}

ProgramGrid::ProgramGrid(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("DBGridEh1"));
    setItemDelegate(new NumberDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
}

} // namespace qm
