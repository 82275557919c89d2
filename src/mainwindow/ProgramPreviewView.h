// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview beside the program grid: the set point against time as the device would run the
// program, the time of one pass, how the walk ends, and the lines it never reaches.

#include "ProgramRules.h"

#include <QCoreApplication>
#include <QWidget>

class QCustomPlot;
class QLabel;

namespace qm {

class ProgramPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit ProgramPreviewView(QWidget* parent = nullptr);

    void Show(const ProgramPreview& preview);

    QCustomPlot* Plot() const { return plot_; }
    QLabel* Summary() const { return summary_; }

    // Texts of the summary, pure for tests.
    static QString PassTimeText(std::int64_t seconds);
    static QString EndText(const ProgramPreview& preview);
    static QString UnreachableText(const std::vector<int>& lines);

private:
    QCustomPlot* plot_;
    QLabel* summary_;
};

} // namespace qm
