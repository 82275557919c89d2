// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal slider with two thumbs (a lower and an upper position) and a track label that
// shows both positions. Until positions are set it shows none: the label says "—" for both and
// no thumb can be moved.

#include <QString>
#include <QWidget>

namespace qm {

// Fills the first two "%d" of format with left and right. Any other '%' text stays as it is,
// so a translated format can never read arguments that are not there.
QString FormatTrackLabel(const QString& format, int left, int right);
QString FormatTrackLabel(const QString& format, const QString& left, const QString& right);

class RangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit RangeSlider(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }

    // Positions are kept inside the scale and in order (left <= right); they are known from
    // then on.
    void SetPositions(int left, int right);
    // No positions are known (nothing shown, nothing can be moved) until SetPositions.
    void SetUnknown();
    bool Known() const { return known_; }
    void SetLeftPosition(int left) { SetPositions(left, right_); }
    void SetRightPosition(int right) { SetPositions(left_, right); }
    int LeftPosition() const { return left_; }
    int RightPosition() const { return right_; }

    void SetTrackLabelFormat(const QString& format);
    QString TrackLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void PositionsChanged(int left, int right);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Thumb { None, Left, Right };

    QRect TrackRect() const;
    int XOfValue(int value) const;
    int ValueAtX(int x) const;
    QRect ThumbRect(int value) const;
    void MoveThumb(Thumb thumb, int value);

    int minimum_ = -60;
    int maximum_ = 90;
    int left_ = -60;
    int right_ = 90;
    bool known_ = true;
    QString labelFormat_;
    Thumb dragged_ = Thumb::None;
    Thumb focused_ = Thumb::Left;
};

} // namespace qm
