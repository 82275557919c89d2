// SPDX-License-Identifier: GPL-3.0-or-later
#include "RangeSlider.h"

#include "RichText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Draws and drives a slider with two thumbs on one track. Mouse and keys go through MoveThumb,
// which stops a thumb at its partner, and then through SetPositions, which clamps, stores,
// repaints and emits the signal. TrackRect is the base of the geometry: XOfValue, ValueAtX and
// ThumbRect derive from it, so drawing and mouse handling agree. While known_ is false, painting
// ends after the track and presses and keys move nothing.
constexpr int kThumbWidth = 10;
constexpr int kThumbHeight = 16;
constexpr int kTrackHeight = 4;

} // namespace

QString FormatTrackLabel(const QString& format, const QString& left, const QString& right) {
    QString text = format;
    qsizetype from = 0;
    for (const QString& value : {left, right}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        // Searching goes on behind the inserted value, so a "%d" inside the left text is not
        // filled with the right one.
        from = at + value.size();
    }
    return text;
}

QString FormatTrackLabel(const QString& format, int left, int right) {
    return FormatTrackLabel(format, QString::number(left), QString::number(right));
}

QString RangeSlider::TrackLabel() const {
    if (!known_)
        return FormatTrackLabel(labelFormat_, kUnknownText, kUnknownText);
    return FormatTrackLabel(labelFormat_, left_, right_);
}

void RangeSlider::SetUnknown() {
    known_ = false;
    // Ends a drag in progress, so further mouse moves find no thumb to move. The old positions
    // stay stored and no signal goes out.
    dragged_ = Thumb::None;
    update();
}

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void RangeSlider::SetRange(int minimum, int maximum) {
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    // Positions outside the new scale are pulled in, with a signal if they change.
    SetPositions(left_, right_);
    update();
}

void RangeSlider::SetPositions(int left, int right) {
    left = std::clamp(left, minimum_, maximum_);
    // Left is clamped first and becomes the lower bound for right: on a scale of -60 to 90, (50,
    // 20) becomes (50, 50).
    right = std::clamp(right, left, maximum_);
    // After SetUnknown even unchanged numbers must pass, or the thumbs would stay hidden.
    if (left == left_ && right == right_ && known_)
        return;
    known_ = true;
    left_ = left;
    right_ = right;
    update();
    emit PositionsChanged(left_, right_);
}

void RangeSlider::SetTrackLabelFormat(const QString& format) {
    labelFormat_ = format;
    update();
}

QSize RangeSlider::sizeHint() const {
    return {260, fontMetrics().height() + kThumbHeight + 8};
}

QSize RangeSlider::minimumSizeHint() const {
    return {80, sizeHint().height()};
}

QRect RangeSlider::TrackRect() const {
    // Label height, a gap of 4, then the track centred on the thumb: a font height of 15 gives 15
    // + 4 + 8 - 2 = 25.
    const int y = fontMetrics().height() + 4 + kThumbHeight / 2 - kTrackHeight / 2;
    // Half a thumb is left free at each end, so a thumb at either limit stays inside the widget.
    return {kThumbWidth / 2, y, width() - kThumbWidth, kTrackHeight};
}

int RangeSlider::XOfValue(int value) const {
    const QRect track = TrackRect();
    // A scale with equal ends would otherwise divide by zero. Example: width 310 gives a 300 pixel
    // track from x = 5, so on -60 to 90 the value 15 lies at 5 + 75 * 300 / 150 = 155.
    const int span = std::max(1, maximum_ - minimum_);
    return track.left() + (value - minimum_) * track.width() / span;
}

int RangeSlider::ValueAtX(int x) const {
    const QRect track = TrackRect();
    const double share = double(x - track.left()) / std::max(1, track.width());
    // Rounds to the nearest value; a pointer beyond the track gives a share below 0 or above 1,
    // which the clamp brings back to the limit.
    return std::clamp(minimum_ + int(std::lround(share * (maximum_ - minimum_))), minimum_,
                      maximum_);
}

QRect RangeSlider::ThumbRect(int value) const {
    const QRect track = TrackRect();
    return {XOfValue(value) - kThumbWidth / 2, track.center().y() - kThumbHeight / 2, kThumbWidth,
            kThumbHeight};
}

// Thumbs meet but do not cross: with positions 0 and 20, moving the left one to 30 gives 20 and
// 20. Thumb::None does nothing.
void RangeSlider::MoveThumb(Thumb thumb, int value) {
    if (thumb == Thumb::Left)
        SetPositions(std::min(value, right_), right_);
    else if (thumb == Thumb::Right)
        SetPositions(left_, std::max(value, left_));
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), fontMetrics().height() + 2), Qt::AlignLeft, TrackLabel());

    const QRect track = TrackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.color(QPalette::Mid));
    painter.drawRoundedRect(track, 2, 2);
    if (!known_)
        return; // no thumbs where nothing is known
    const QRect chosen(QPoint(XOfValue(left_), track.top()),
                       QPoint(XOfValue(right_), track.bottom()));
    painter.setBrush(isEnabled() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Dark));
    painter.drawRect(chosen);

    for (Thumb thumb : {Thumb::Left, Thumb::Right}) {
        const QRect knob = ThumbRect(thumb == Thumb::Left ? left_ : right_);
        const bool marked = hasFocus() && focused_ == thumb;
        painter.setPen(QPen(marked ? pal.color(QPalette::Highlight) : pal.color(QPalette::Shadow)));
        painter.setBrush(isEnabled() ? pal.color(QPalette::Button) : pal.color(QPalette::Window));
        painter.drawRoundedRect(knob, 2, 2);
    }
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !known_)
        return;
    const int value = ValueAtX(event->position().toPoint().x());
    // Distances are in scale units, not pixels. Separate thumbs can tie as well: for 0 and 20, a
    // press at 10 takes the right one.
    const int toLeft = std::abs(value - left_);
    const int toRight = std::abs(value - right_);
    // Thumbs on one spot: take the one the pointer moves towards.
    if (toLeft == toRight)
        dragged_ = value < left_ ? Thumb::Left : Thumb::Right;
    else
        dragged_ = toLeft < toRight ? Thumb::Left : Thumb::Right;
    // The keys then act on the thumb last pressed.
    focused_ = dragged_;
    MoveThumb(dragged_, value);
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    // Without a drag dragged_ is None, and the move has no effect.
    MoveThumb(dragged_, ValueAtX(event->position().toPoint().x()));
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*) {
    dragged_ = Thumb::None;
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
    if (!known_) {
        // The base class ignores the key, so a parent widget may still use it.
        QWidget::keyPressEvent(event);
        return;
    }
    // focused_ is Left or Right, never None, so two cases are enough.
    const int current = focused_ == Thumb::Left ? left_ : right_;
    switch (event->key()) {
    case Qt::Key_Space:
        focused_ = focused_ == Thumb::Left ? Thumb::Right : Thumb::Left;
        update();
        return;
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Steps past the scale's end or the other thumb are cut back; if nothing changes, no
        // signal follows.
        MoveThumb(focused_, current - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Up:
        MoveThumb(focused_, current + 1);
        return;
    case Qt::Key_PageDown:
        MoveThumb(focused_, current - 10);
        return;
    case Qt::Key_PageUp:
        MoveThumb(focused_, current + 10);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace qm
