// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportChart.h"

#include "ReportPageText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Draws the chart of one run from its figures. DrawRunChart cuts the plot rectangle out of the
// given area and builds one Frame, which turns run seconds and degrees into painter coordinates
// for the helpers that draw inside the plot. The calls are in paint order: gaps and the limit band
// lie under the grid, the set point and the curve over it, and the legend goes into the strip
// above the plot. NiceTicks and TimeUnitFor choose the axis steps and the time unit from their
// arguments alone.
const QColor kCurveColour(0x1f, 0x4e, 0xa8);
const QColor kSetPointColour(0xc0, 0x39, 0x2b);
const QColor kLimitColour(0xe6, 0x7e, 0x22);
const QColor kGapColour(0xd5, 0xd5, 0xd5);
const QColor kGridColour(0xe4, 0xe4, 0xe4);
constexpr int kTimeTicks = 8;
constexpr int kTemperatureTicks = 6;
constexpr double kMargin = 0.08; // of the temperature range, above and below

// Where the run's values fall on the page.
class Frame {
public:
    // X and Y divide by t1 - t0 and y1 - y0, so neither pair may be equal. DrawRunChart makes the
    // time at least one second long, and TemperatureRange keeps its two ends apart.
    Frame(const QRectF& plot, double t0, double t1, double y0, double y1)
        : plot_(plot), t0_(t0), t1_(t1), y0_(y0), y1_(y1) {}
    double X(double time) const {
        return plot_.left() + (time - t0_) / (t1_ - t0_) * plot_.width();
    }
    // Painter coordinates grow downwards, so the height is taken from the bottom edge: y0 falls on
    // the bottom of the plot and y1 on its top.
    double Y(double value) const {
        return plot_.bottom() - (value - y0_) / (y1_ - y0_) * plot_.height();
    }
    QPointF At(double time, double value) const { return {X(time), Y(value)}; }
    const QRectF& Plot() const { return plot_; }
    double Low() const { return y0_; }
    double High() const { return y1_; }

private:
    QRectF plot_;
    double t0_, t1_, y0_, y1_;
};

// The temperatures drawn: the curve and the set points; the limits only where they fall near.
std::pair<double, double> TemperatureRange(const RunFigures& f) {
    double low = f.min, high = f.max;
    for (const StepFigures& step : f.steps) {
        low = std::min(low, step.setPoint);
        high = std::max(high, step.setPoint);
    }
    // The least span of 0.2 keeps a flat run drawable: at a steady 20.0 with the same set point,
    // the range becomes 19.984 to 20.016 instead of having no height.
    const double span = std::max(high - low, 0.2);
    return {low - span * kMargin, high + span * kMargin};
}

void DrawGaps(QPainter& p, const Frame& frame, const RunFigures& f) {
    for (const Interval& gap : f.gaps)
        p.fillRect(QRectF(QPointF(frame.X(gap.from), frame.Plot().top()),
                          QPointF(frame.X(gap.to), frame.Plot().bottom())),
                   kGapColour);
}

// Both comparisons are strict, so a limit exactly on the edge of the plot counts as out of view. A
// NaN limit fails them too and is never in view.
bool InView(const Frame& frame, double value) {
    return value > frame.Low() && value < frame.High();
}

// The band between the limits, where one of them is in view: limits far from the curve would
// paint the whole chart.
void DrawLimits(QPainter& p, const Frame& frame, const RunFigures& f, double unit) {
    QColor band = kLimitColour;
    band.setAlpha(40);
    p.setPen(QPen(kLimitColour, 0.6 * unit));
    for (const LimitSpan& span : f.limits) {
        if (!InView(frame, span.low) && !InView(frame, span.high))
            continue;
        // A limit beyond the plot is moved to its edge for the fill only. With a view of 10 to 30
        // and limits of -90 and 25, the band covers 10 to 25 and a line is drawn at 25 alone.
        const double low = std::clamp(span.low, frame.Low(), frame.High());
        const double high = std::clamp(span.high, frame.Low(), frame.High());
        p.fillRect(QRectF(frame.At(span.from, high), frame.At(span.to, low)), band);
        for (double limit : {span.low, span.high})
            if (InView(frame, limit))
                p.drawLine(frame.At(span.from, limit), frame.At(span.to, limit));
    }
}

void DrawSetPoint(QPainter& p, const Frame& frame, const RunFigures& f, double unit) {
    QPen pen(kSetPointColour, 1.0 * unit, Qt::DashLine);
    p.setPen(pen);
    // The riser stands at the new step's start, from the old set point to the new. With a period
    // of 1 s, a step ending at 600 is joined to one starting at 601, but not to one starting at
    // 700.
    const StepFigures* before = nullptr;
    for (const StepFigures& step : f.steps) {
        // A step that follows the last one at once is joined to it.
        if (before && step.start - before->end <= 3 * f.period)
            p.drawLine(frame.At(step.start, before->setPoint), frame.At(step.start, step.setPoint));
        p.drawLine(frame.At(step.start, step.setPoint), frame.At(step.end, step.setPoint));
        before = &step;
    }
}

void DrawCurve(QPainter& p, const Frame& frame, const RunFigures& f, double unit) {
    QPainterPath path;
    for (const ChartPoint& point : f.curve) {
        // The first point has to be a move, since a line added to an empty QPainterPath would
        // start from the origin. A point marked `breakBefore` lifts the pen, so no line bridges
        // the break.
        if (path.elementCount() == 0 || point.breakBefore)
            path.moveTo(frame.At(point.time, point.temperature));
        else
            path.lineTo(frame.At(point.time, point.temperature));
    }
    p.setPen(QPen(kCurveColour, 1.0 * unit));
    // drawPath also fills with the current brush; without this the area enclosed by the curve
    // could be painted.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void DrawAxes(QPainter& p, const Frame& frame, double duration, const QLocale& locale,
              double unit) {
    const QRectF& plot = frame.Plot();
    // Measured for the painter's own device, so that label widths come out in the same units as
    // the plot.
    const QFontMetricsF metrics(p.font(), p.device());
    const TimeUnit timeUnit = TimeUnitFor(duration);
    p.setPen(QPen(kGridColour, 0.5 * unit));
    const AxisTicks y = NiceTicks(frame.Low(), frame.High(), kTemperatureTicks);
    for (double v = y.first; v <= frame.High(); v += y.step) {
        p.setPen(QPen(kGridColour, 0.5 * unit));
        p.drawLine(QPointF(plot.left(), frame.Y(v)), QPointF(plot.right(), frame.Y(v)));
        p.setPen(Qt::black);
        const QString label = locale.toString(v, 'f', y.decimals);
        p.drawText(QPointF(plot.left() - metrics.horizontalAdvance(label) - 3 * unit,
                           frame.Y(v) + metrics.ascent() / 2 - unit),
                   label);
    }
    // The one-second minimum matches the Frame's, so the ticks end where the plot does. A run of
    // 5400 s is counted in minutes: `end` is 90, the step 20, and the ticks are 0, 20, 40, 60 and
    // 80.
    const double end = std::max(duration, 1.0) / timeUnit.seconds;
    const AxisTicks x = NiceTicks(0.0, end, kTimeTicks);
    // The small allowance keeps the last tick when the added-up steps overshoot `end` by a
    // rounding error.
    for (double v = x.first; v <= end + 1e-9; v += x.step) {
        const double px = frame.X(v * timeUnit.seconds);
        p.setPen(QPen(kGridColour, 0.5 * unit));
        p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        p.setPen(Qt::black);
        const QString label = locale.toString(v, 'f', x.decimals);
        p.drawText(QPointF(px - metrics.horizontalAdvance(label) / 2,
                           plot.bottom() + metrics.ascent() + 2 * unit),
                   label);
    }
    p.setPen(QPen(Qt::black, 0.6 * unit));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    const QString timeTitle = ReportPage::tr("время от первой строки, %1").arg(timeUnit.name);
    p.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(timeTitle) / 2,
                       plot.bottom() + 2 * metrics.height() + 2 * unit),
               timeTitle);
    p.drawText(QPointF(plot.left() - 3 * unit - metrics.horizontalAdvance(QStringLiteral("°C")),
                       plot.top() - 4 * unit),
               QStringLiteral("°C"));
}

// "limits -90 … 90 °C", and whether the chart shows them.
QString LimitsLegend(const Frame& frame, const RunFigures& f, const QLocale& locale) {
    // Needs at least one span; DrawLegend calls this only when `limits` is not empty.
    const LimitSpan& first = f.limits.front();
    const bool one = std::all_of(f.limits.begin(), f.limits.end(), [&](const LimitSpan& s) {
        return s.low == first.low && s.high == first.high;
    });
    QString text = one ? ReportPage::tr("пределы %1 … %2 °C")
                             .arg(locale.toString(first.low), locale.toString(first.high))
                       : ReportPage::tr("пределы");
    // The same test as in DrawLimits, so the note about limits beyond the edges appears exactly
    // when no span is drawn there.
    const bool shown = std::any_of(f.limits.begin(), f.limits.end(), [&](const LimitSpan& s) {
        return InView(frame, s.low) || InView(frame, s.high);
    });
    return shown ? text : text + ReportPage::tr(" (за краями графика)");
}

void DrawLegend(QPainter& p, const Frame& frame, const RunFigures& f, const QLocale& locale,
                double unit) {
    const QRectF& area = frame.Plot();
    const QFontMetricsF metrics(p.font(), p.device());
    // The swatch shows what the chart draws: an entry without a valid `fill` gets a line only, and
    // one with Qt::NoPen, as for the gaps, gets a fill only.
    struct Entry {
        QString text;
        QPen pen;
        QColor fill;
    };
    QColor band = kLimitColour;
    band.setAlpha(40);
    std::vector<Entry> entries{
        {ReportPage::tr("главная температура"), QPen(kCurveColour, unit), {}},
        {ReportPage::tr("уставка"), QPen(kSetPointColour, unit, Qt::DashLine), {}}};
    if (!f.limits.empty())
        entries.push_back({LimitsLegend(frame, f, locale), QPen(kLimitColour, 0.6 * unit), band});
    if (!f.gaps.empty())
        entries.push_back({ReportPage::tr("пропуски"), QPen(Qt::NoPen), kGapColour});
    double x = area.left();
    const double y = area.top() - metrics.height() / 2 - 2 * unit;
    for (const Entry& entry : entries) {
        const QRectF swatch(x, y - 3 * unit, 16 * unit, 6 * unit);
        if (entry.fill.isValid())
            p.fillRect(swatch, entry.fill);
        p.setPen(entry.pen);
        p.drawLine(QPointF(swatch.left(), y), QPointF(swatch.right(), y));
        p.setPen(Qt::black);
        p.drawText(QPointF(swatch.right() + 3 * unit, y + metrics.ascent() / 2 - unit), entry.text);
        x = swatch.right() + 3 * unit + metrics.horizontalAdvance(entry.text) + 10 * unit;
    }
}

} // namespace

AxisTicks NiceTicks(double low, double high, int targetTicks) {
    // The lower bounds keep the logarithm away from zero and the division from a zero tick count.
    const double rough = std::max(high - low, 1e-9) / std::max(targetTicks, 1);
    int exponent = static_cast<int>(std::floor(std::log10(rough)));
    double factor = 10.0;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * std::pow(10.0, exponent) >= rough) {
            factor = f;
            break;
        }
    // Ten times a power is rewritten as one times the next, so that `decimals` fits the real step.
    // For 0 to 5.4 with 6 ticks, `rough` is 0.9 and the step 10 * 0.1; it becomes 1 * 1, labelled
    // without decimals.
    if (factor == 10.0) {
        factor = 1.0;
        ++exponent;
    }
    AxisTicks ticks;
    ticks.step = factor * std::pow(10.0, exponent);
    // Rounds up to a multiple of the step; the allowance stops a `low` already on a tick from
    // being pushed to the next by rounding. For 19 to 27 with 6 ticks the step is 2 and the first
    // tick 20.
    ticks.first = std::ceil(low / ticks.step - 1e-9) * ticks.step;
    // A factor of 2.5 needs one digit more than its power of ten: 0.25 takes two decimals, 2.5
    // takes one and 25 none.
    ticks.decimals = std::max(0, -exponent + (factor == 2.5 ? 1 : 0));
    return ticks;
}

// Each bound belongs to the smaller unit: 180 s is still counted in seconds, and anything longer
// up to three hours in minutes.
TimeUnit TimeUnitFor(double duration) {
    if (duration <= 180.0)
        return {1.0, ReportPage::tr("с")};
    if (duration <= 3 * 3600.0)
        return {60.0, ReportPage::tr("мин")};
    if (duration <= 3 * 86400.0)
        return {3600.0, ReportPage::tr("ч")};
    return {86400.0, ReportPage::tr("сут")};
}

void DrawRunChart(QPainter& painter, const QRectF& area, const RunReport& report,
                  const QLocale& locale, double unit) {
    const RunFigures& f = report.figures;
    // The margins follow the font the painter already has, so the caller sets it before the call.
    // The left one holds a label as wide as the sample text, those above and below two lines each.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF plot = area.adjusted(
        metrics.horizontalAdvance(QStringLiteral("-000.00")) + 6 * unit,
        metrics.height() * 2 + 6 * unit, -4 * unit, -(metrics.height() * 2 + 6 * unit));
    const auto [low, high] = TemperatureRange(f);
    const Frame frame(plot, 0.0, std::max(f.duration, 1.0), low, high);
    // The outer save gives the caller its painter back unchanged. The inner pairs limit the clip
    // to what is drawn inside the plot, because the axis labels and the legend lie outside it and
    // would be cut off.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    painter.setClipRect(plot);
    DrawGaps(painter, frame, f);
    DrawLimits(painter, frame, f, unit);
    painter.restore();
    DrawAxes(painter, frame, f.duration, locale, unit);
    painter.save();
    painter.setClipRect(plot);
    DrawSetPoint(painter, frame, f, unit);
    DrawCurve(painter, frame, f, unit);
    painter.restore();
    DrawLegend(painter, frame, f, locale, unit);
    painter.restore();
}

} // namespace qm
