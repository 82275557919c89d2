// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal page: the model `mem` shown by the grid `DBGridEh2`, read-only, whole rows
// selected, two-level column titles. Only new rows get their heights fitted, once per burst of
// appends, so a long journal stays as fast as a short one.

#include "JournalModel.h"

#include <QHeaderView>
#include <QTimer>

class QTableView;
class QWidget;

namespace qm {

// Titles holding '|' are drawn on two levels: the part before it once across the neighbouring
// columns that share it, the part after it below; other titles fill both levels, on two lines
// when one is too narrow.
class TwoLevelHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TwoLevelHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QString TitleOf(int logicalIndex) const;
    QRect GroupRect(const QRect& rect, int logicalIndex, const QString& group) const;
};

class Journal {
public:
    Journal(QWidget* sheet, const QColor& errorColour);

    void Append(JournalRow row);
    void SetDateFormat(const QString& format);

    JournalModel* mem;
    QTableView* DBGridEh2;

private:
    void FitNewRows();

    QTimer fitTimer_;
    int firstUnfitted_ = -1;      // the first row whose height is not fitted yet, or -1
    bool usualHeightSet_ = false; // the rows' default height is the first row's
};

} // namespace qm
