// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ribbon: a caption row (round session button at the left, quick-access tool bar, caption
// centred in the room after the bar's buttons, one widget at the right), a row of page tabs, and
// a band that shows the active page.
// Pages are plain widgets; the ribbon paints the band behind them in the toolbar colours.

#include "Styler.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolBar;

namespace qm {

class Ribbon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 185;
    static constexpr int kCaptionHeight = 30;
    static constexpr int kTabHeight = 26;
    static constexpr int kSessionButtonSpace = 54; // free room left of the first tab
    static constexpr int kCaptionGap = 8; // between the quick-access buttons and the caption

    explicit Ribbon(QWidget* parent = nullptr);

    // Adds a page and its tab; returns the page's index.
    int AddPage(QWidget* page, const QString& caption);
    void SetPageCaption(int index, const QString& caption);
    void SetPageHint(int index, const QString& hint);
    int PageCount() const;
    QWidget* Page(int index) const;
    int IndexOf(const QWidget* page) const;

    // A hidden page keeps its index; only its tab goes away.
    void SetPageVisible(int index, bool visible);
    bool IsPageVisible(int index) const;
    void SetPagesEnabled(bool enabled);
    void SetPageEnabled(int index, bool enabled);

    int ActivePageIndex() const { return active_; }
    QWidget* ActivePage() const { return Page(active_); }
    // Shows the page; emits ActivePageChanged when the active page changes. A disabled page is
    // shown once it is enabled; until then the first page that may be used stands in for it.
    void SetActivePage(int index);
    // The page asked for last: the active one, or the disabled one it stands in for.
    int WantedPageIndex() const;

    void SetCaption(const QString& caption);
    QString Caption() const;

    void SetSessionButton(QAbstractButton* button);
    QToolBar* QuickAccessBar() const { return quickAccess_; }
    void SetRightWidget(QWidget* widget);

    void SetColors(const StylerColors& colors);
    const StylerColors& Colors() const { return colors_; }

signals:
    void ActivePageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayOut();
    int QuickAccessContentWidth() const;
    void SyncTabBar();
    void Settle();
    void StandIn(int wanted);
    void Show(int index);
    void ApplyTabColors();

    QAbstractButton* sessionButton_ = nullptr;
    QToolBar* quickAccess_;
    QLabel* caption_;
    QWidget* rightWidget_ = nullptr;
    QTabBar* tabs_;
    QStackedWidget* band_;
    int active_ = -1;
    int wanted_ = -1; // a disabled page asked for, or -1
    StylerColors colors_;
};

} // namespace qm
