// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ribbon.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace qm {

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent), quickAccess_(new QToolBar(this)), caption_(new QLabel(this)),
      tabs_(new QTabBar(this)), band_(new QStackedWidget(this)) {
    setFixedHeight(kHeight);
    quickAccess_->setIconSize({16, 16});
    quickAccess_->setMovable(false);
    quickAccess_->setStyleSheet(
        QStringLiteral("QToolBar { background: transparent; border: none; }"));
    // A button of the bar that changes its text moves the caption.
    quickAccess_->installEventFilter(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    connect(tabs_, &QTabBar::currentChanged, this, &Ribbon::SetActivePage);
    Styler silver(Styler::Kind::Toolbar);
    silver.SetStyle(Styler::kToolbarSilver);
    SetColors(silver.Colors());
}

int Ribbon::AddPage(QWidget* page, const QString& caption) {
    band_->addWidget(page);
    const int index = tabs_->addTab(caption);
    if (active_ < 0)
        SetActivePage(index);
    return index;
}

void Ribbon::SetPageCaption(int index, const QString& caption) {
    tabs_->setTabText(index, caption);
}

void Ribbon::SetPageHint(int index, const QString& hint) {
    tabs_->setTabToolTip(index, hint);
}

int Ribbon::PageCount() const {
    return band_->count();
}

QWidget* Ribbon::Page(int index) const {
    return band_->widget(index);
}

int Ribbon::IndexOf(const QWidget* page) const {
    return band_->indexOf(const_cast<QWidget*>(page));
}

void Ribbon::SetPageVisible(int index, bool visible) {
    {
        // The tab bar moves its current tab off a hidden one; here the ribbon decides that.
        const QSignalBlocker blocker(tabs_);
        tabs_->setTabVisible(index, visible);
    }
    SyncTabBar();
}

bool Ribbon::IsPageVisible(int index) const {
    return tabs_->isTabVisible(index);
}

void Ribbon::SetPagesEnabled(bool enabled) {
    for (int i = 0; i < PageCount(); ++i)
        SetPageEnabled(i, enabled);
}

// The active page is never a disabled one while another may be used: its tab would be greyed
// while the band shows it. The ribbon stands in with the first page that may be used and goes
// back once the page asked for may be used.
void Ribbon::SetPageEnabled(int index, bool enabled) {
    {
        // The tab bar also moves its current tab off a disabled one; here the ribbon decides.
        const QSignalBlocker blocker(tabs_);
        tabs_->setTabEnabled(index, enabled);
        Page(index)->setEnabled(enabled);
    }
    Settle();
}

void Ribbon::SetActivePage(int index) {
    if (index < 0 || index >= PageCount()) {
        SyncTabBar();
        return;
    }
    wanted_ = -1;
    if (tabs_->isTabEnabled(index))
        Show(index);
    else
        StandIn(index);
}

int Ribbon::WantedPageIndex() const {
    return wanted_ >= 0 ? wanted_ : active_;
}

void Ribbon::Settle() {
    if (wanted_ >= 0 && tabs_->isTabEnabled(wanted_)) {
        const int wanted = std::exchange(wanted_, -1);
        Show(wanted);
    } else if (active_ >= 0 && !tabs_->isTabEnabled(active_)) {
        StandIn(WantedPageIndex());
    }
    SyncTabBar();
}

// With no page that may be used, the band goes on showing the one asked for.
void Ribbon::StandIn(int wanted) {
    wanted_ = wanted;
    for (int i = 0; i < PageCount(); ++i) {
        if (tabs_->isTabEnabled(i) && tabs_->isTabVisible(i)) {
            Show(i);
            return;
        }
    }
    Show(wanted);
}

void Ribbon::Show(int index) {
    if (index == active_) {
        SyncTabBar();
        return;
    }
    active_ = index;
    band_->setCurrentIndex(index);
    SyncTabBar();
    emit ActivePageChanged(index);
}

void Ribbon::SyncTabBar() {
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(active_);
}

void Ribbon::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

QString Ribbon::Caption() const {
    return caption_->text();
}

void Ribbon::SetSessionButton(QAbstractButton* button) {
    sessionButton_ = button;
    button->setParent(this);
    button->raise();
    LayOut();
}

void Ribbon::SetRightWidget(QWidget* widget) {
    rightWidget_ = widget;
    widget->setParent(this);
    LayOut();
}

// A repeated look would still re-polish the caption and repaint the whole ribbon.
void Ribbon::SetColors(const StylerColors& colors) {
    if (colors == colors_)
        return;
    colors_ = colors;
    caption_->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(colors.text.name()));
    // What stands on the band (the regulation strip, the device list's buttons) reads on it,
    // enabled or not.
    QPalette palette = band_->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, colors.text);
        palette.setColor(QPalette::Inactive, role, colors.text);
        palette.setColor(QPalette::Disabled, role, DisabledTextOn(colors.background));
    }
    palette.setColor(QPalette::Window, colors.background);
    band_->setPalette(palette);
    ApplyTabColors();
    update();
}

void Ribbon::ApplyTabColors() {
    SetStyleSheetIfChanged(
        tabs_,
        QStringLiteral("QTabBar::tab { background: %1; color: %2; border: 1px solid %3;"
                       " border-bottom: none; border-top-left-radius: 3px;"
                       " border-top-right-radius: 3px; padding: 3px 14px; margin-right: 2px; }"
                       "QTabBar::tab:selected { background: %4; }"
                       "QTabBar::tab:disabled { color: %5; }")
            .arg(colors_.tab.name(), colors_.text.name(), colors_.buttonBorder.name(),
                 colors_.background.name(), DisabledTextOn(colors_.tab).name()));
}

void Ribbon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int bandTop = kCaptionHeight + kTabHeight;
    QLinearGradient head(0, 0, 0, bandTop);
    head.setColorAt(0.0, colors_.background.lighter(106));
    head.setColorAt(1.0, colors_.gradientEnd);
    painter.fillRect(0, 0, width(), bandTop, head);
    QLinearGradient band(0, bandTop, 0, height());
    band.setColorAt(0.0, colors_.background.lighter(104));
    band.setColorAt(1.0, colors_.background);
    painter.fillRect(0, bandTop, width(), height() - bandTop, band);
    painter.setPen(colors_.buttonBorder);
    painter.drawLine(0, bandTop, width(), bandTop);
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void Ribbon::resizeEvent(QResizeEvent*) {
    LayOut();
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == quickAccess_ && event->type() == QEvent::LayoutRequest)
        LayOut();
    return QWidget::eventFilter(watched, event);
}

// Fresh from the widgets' size hints, so it holds before the bar has laid itself out again.
int Ribbon::QuickAccessContentWidth() const {
    const QLayout* layout = quickAccess_->layout();
    int width = layout->contentsMargins().left() + layout->contentsMargins().right();
    int shown = 0;
    for (QAction* action : quickAccess_->actions()) {
        const QWidget* widget = quickAccess_->widgetForAction(action);
        if (!widget || !action->isVisible())
            continue;
        width += widget->sizeHint().width();
        ++shown;
    }
    return width + std::max(0, shown - 1) * layout->spacing();
}

void Ribbon::LayOut() {
    const int bandTop = kCaptionHeight + kTabHeight;
    if (sessionButton_)
        sessionButton_->setGeometry(5, 5, kSessionButtonSpace - 10, kSessionButtonSpace - 10);
    int right = width();
    if (rightWidget_) {
        const QSize size = rightWidget_->sizeHint();
        right -= size.width() + 10;
        rightWidget_->setGeometry(right, (kCaptionHeight - size.height()) / 2, size.width(),
                                  size.height());
    }
    // The bar gets all the room up to the right widget, so it never folds a button away; the
    // caption takes what its buttons leave.
    const int quickHeight = quickAccess_->sizeHint().height();
    quickAccess_->setGeometry(kSessionButtonSpace, (kCaptionHeight - quickHeight) / 2,
                              right - kSessionButtonSpace - 10, quickHeight);
    const int captionLeft = kSessionButtonSpace + QuickAccessContentWidth() + kCaptionGap;
    caption_->setGeometry(captionLeft, 0, std::max(0, right - captionLeft), kCaptionHeight);
    caption_->lower();
    tabs_->setGeometry(kSessionButtonSpace, kCaptionHeight + 2, width() - kSessionButtonSpace,
                       kTabHeight - 2);
    band_->setGeometry(0, bandTop + 1, width(), height() - bandTop - 2);
}

} // namespace qm
