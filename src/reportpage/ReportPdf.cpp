// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPdf.h"

#include "ReportChart.h"
#include "ReportPageText.h"
#include "ReportText.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace qm {
namespace {

// Lays out a run's report on A4 pages and writes it as a PDF. WriteReportPdf prepares the file,
// the writer and the painter; DrawReport then sends the blocks down the page through one PageFlow,
// whose position they share and move on. Paragraphs and table rows check their room before they
// draw and return false when it is lacking, which leaves it to the caller to open another page.
// The page's size, margins and resolution must be set before the PageFlow is made, as it reads the
// width and height once.
constexpr int kDotsPerInch = 288;
// At this resolution a point is 4 units, so the chart's 250 points take 1000 units of the page.
constexpr double kUnit = kDotsPerInch / 72.0; // one point in the page's units
constexpr int kMaxPages = 2;
constexpr double kChartHeight = 250.0; // points
constexpr double kMarginMm = 15.0;
constexpr double kParagraphGap = 3.0; // points
constexpr double kSectionGap = 9.0;

// The size stays in points, since Qt scales it by the resolution of the device; only lengths are
// multiplied by kUnit.
QFont Font(double points, bool bold = false, bool fixed = false) {
    QFont font(fixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    // Asks for a typewriter-like substitute where the named font is not installed.
    if (fixed)
        font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Blocks of text and drawings one after the other, down the page and on to the next.
class PageFlow {
public:
    PageFlow(QPdfWriter& writer, QPainter& painter)
        : writer_(writer), painter_(painter), width_(writer.width()), height_(writer.height()) {}

    double Width() const { return width_; }
    bool Fits(double height) const { return y_ + height <= height_; }
    int Page() const { return page_; }

    // False when the page limit is reached or the writer cannot add a page. The position then
    // stays as it was, so the caller can still use what is left of the present page.
    bool NewPage() {
        if (page_ == kMaxPages || !writer_.newPage())
            return false;
        ++page_;
        y_ = 0.0;
        return true;
    }

    // Measured for the page's resolution, not the screen's.
    double HeightOf(const QString& text, const QFont& font, double indent = 0.0) const {
        // The width must be the one Paragraph draws with, or the text would wrap differently from
        // what was measured.
        return QFontMetricsF(font, &writer_)
            .boundingRect(QRectF(0, 0, width_ - indent, height_), Qt::TextWordWrap, text)
            .height();
    }

    // A paragraph that wraps; false when it did not fit on the page.
    bool Paragraph(const QString& text, const QFont& font, double indent = 0.0) {
        const double height = HeightOf(text, font, indent);
        // On a refusal nothing is drawn and the position does not move, so the same paragraph can
        // be tried again on a new page. The gap below is not counted, so a paragraph may end right
        // at the bottom edge.
        if (!Fits(height))
            return false;
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        painter_.drawText(QRectF(indent, y_, width_ - indent, height), Qt::TextWordWrap, text);
        y_ += height + kParagraphGap * kUnit;
        return true;
    }

    // The next `height` of the page, for a drawing.
    QRectF Take(double height) {
        // Takes page units and does not check the room; the table rows ask Fits first.
        const QRectF area(0, y_, width_, height);
        y_ += height;
        return area;
    }
    // Takes points, unlike Take.
    void Skip(double points) { y_ += points * kUnit; }

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    double width_, height_;
    double y_ = 0.0;
    int page_ = 1;
};

QString Labelled(const QString& label, const QString& value) {
    return label + QStringLiteral(": ") + value;
}

QStringList HeaderLines(const RunReport& report, const QLocale& locale) {
    const RunFigures& f = report.figures;
    const ReportMaker& m = report.maker;
    QStringList lines{
        Labelled(ReportPage::tr("Прибор"),
                 report.identity.isEmpty() ? ReportPage::tr("неизвестен") : report.identity),
        Labelled(ReportPage::tr("Программа"), ProgramsText(report)),
        Labelled(ReportPage::tr("Период"), PeriodText(report)),
        Labelled(ReportPage::tr("Строк телеметрии"),
                 ReportPage::tr("%1, пропущено повреждённых: %2; период %3 с")
                     .arg(f.samples)
                     .arg(report.skipped)
                     .arg(locale.toString(f.period, 'g', 4))),
        Labelled(ReportPage::tr("Составил"),
                 ReportPage::tr("%1 на %2, qm7350 %3, %4")
                     .arg(m.user, m.host, m.version,
                          m.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))),
        Labelled(ReportPage::tr("Полоса выхода на уставку"),
                 QStringLiteral("±%1 K").arg(locale.toString(report.options.band, 'g', 6))),
    };
    // Shown only when a set point was given in the options, so that the reader can tell it from a
    // recorded one.
    if (report.options.setPoint)
        lines << Labelled(ReportPage::tr("Уставка строк, где она не записана"),
                          CelsiusText(*report.options.setPoint, locale));
    return lines;
}

QString FigureLine(const RunReport& report, const QLocale& locale) {
    const RunFigures& f = report.figures;
    // An empty `outsideLimits` means that the time is unknown, which is worded differently from a
    // duration of zero.
    return ReportPage::tr("Главная температура: среднее %1, мин. %2, макс. %3. Вне пределов: %4. "
                          "Пропуски: %5.")
        .arg(CelsiusText(f.mean, locale), CelsiusText(f.min, locale), CelsiusText(f.max, locale),
             f.outsideLimits ? DurationText(*f.outsideLimits)
                             : ReportPage::tr("неизвестно (пределы не записаны)"),
             f.gaps.empty() ? ReportPage::tr("нет") : QString::number(f.gaps.size()));
}

bool DrawFiles(PageFlow& flow, const RunReport& report) {
    if (!flow.Paragraph(ReportPage::tr("Файлы:"), Font(9, true)))
        return false;
    for (const ReportFile& file : report.files) {
        const QString role = file.role == ReportFile::Role::Telemetry
                                 ? ReportPage::tr("телеметрия")
                                 : ReportPage::tr("журнал событий");
        // The three texts go in with one arg call, which replaces all the markers in a single
        // pass, so a path containing "%2" is printed as it is. Path and digest form one paragraph
        // and therefore stay on the same page.
        if (!flow.Paragraph(QStringLiteral("%1 (%2)\nSHA-256 %3")
                                .arg(QDir::toNativeSeparators(file.path), role,
                                     QString::fromLatin1(file.sha256)),
                            Font(7, false, true), 6 * kUnit))
            return false;
    }
    return true;
}

// The table of steps: a row per set point held.
bool DrawSteps(PageFlow& flow, QPainter& painter, const RunReport& report, const QLocale& locale) {
    const std::vector<StepFigures>& steps = report.figures.steps;
    if (!flow.Paragraph(ReportPage::tr("Ступени уставки"), Font(10, true)))
        return false;
    // Without steps a sentence takes the place of the table, and its result still tells the caller
    // whether it fitted.
    if (steps.empty())
        return flow.Paragraph(
            ReportPage::tr("Уставка прогона неизвестна: она не записана в файлах и не указана."),
            Font(9));
    const double band = report.options.band;
    const QStringList titles{ReportPage::tr("Уставка"),
                             ReportPage::tr("Начало"),
                             ReportPage::tr("Вышла в ±%1 K через").arg(locale.toString(band)),
                             ReportPage::tr("Стабильность"),
                             ReportPage::tr("Окно"),
                             ReportPage::tr("Среднее отклонение")};
    // Shares of the page width, adding up to 1. There must be one for each title, in the same
    // order, because `row` looks them up by the cell's index.
    const double widths[] = {0.12, 0.15, 0.19, 0.15, 0.24, 0.15};
    const double padding = 2 * kUnit;
    // Draws one row, or nothing when it does not fit, so a row is never split between pages. The
    // first pass finds the tallest wrapped cell, with 1e6 as a height no text reaches; the second
    // draws all the cells at that common height.
    const auto row = [&](const QStringList& cells, bool head) {
        const QFont font = Font(8, head);
        const QFontMetricsF metrics(font, painter.device());
        double height = 0.0;
        for (int i = 0; i < cells.size(); ++i)
            height = std::max(
                height, metrics
                            .boundingRect(QRectF(0, 0, widths[i] * flow.Width() - 2 * padding, 1e6),
                                          Qt::TextWordWrap, cells[i])
                            .height());
        height += 2 * padding;
        if (!flow.Fits(height))
            return false;
        const QRectF area = flow.Take(height);
        painter.setFont(font);
        double x = area.left();
        for (int i = 0; i < cells.size(); ++i) {
            const QRectF cell(x, area.top(), widths[i] * area.width(), area.height());
            painter.drawText(cell.adjusted(padding, padding, -padding, -padding),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, cells[i]);
            // For a QRectF, right() is exactly left plus width, so the columns meet without a gap.
            x = cell.right();
        }
        painter.setPen(QPen(Qt::gray, 0.4 * kUnit));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        // The next row's text is drawn with whatever pen is set, so the grey of the rule must not
        // stay.
        painter.setPen(Qt::black);
        return true;
    };
    if (!row(titles, true))
        return false;
    for (const StepFigures& step : steps) {
        // A dash when there is no stability figure. Otherwise the text says whether the window is
        // the whole settled part, because that was shorter than asked for, or only the last
        // stretch of it.
        const QString window =
            !step.stability ? QStringLiteral("—")
            : step.windowShortened
                ? ReportPage::tr("%1, вся установившаяся часть").arg(DurationText(step.window))
                : ReportPage::tr("последние %1").arg(DurationText(step.window));
        // The cells follow the order of `titles`. Values that were not found stay visible as a
        // dash or as words, never as zero.
        if (!row({CelsiusText(step.setPoint, locale), DurationText(step.start),
                  step.settledAfter ? DurationText(*step.settledAfter) : ReportPage::tr("не вышла"),
                  step.stability ? QStringLiteral("±") + KelvinText(*step.stability, locale)
                                 : QStringLiteral("—"),
                  window,
                  step.meanDeviation ? KelvinText(*step.meanDeviation, locale, true)
                                     : QStringLiteral("—")},
                 false))
            return false;
    }
    flow.Skip(kSectionGap);
    return true;
}

// Alarms and link losses in the order they came.
QStringList EventLines(const RunReport& report) {
    const RunFigures& f = report.figures;
    // Without an event log, an empty list would read as a run without alarms, so the answer is
    // "unknown" instead of "none".
    if (!f.eventLogRead)
        return {ReportPage::tr("Неизвестно: журнала событий за этот период нет.")};
    std::vector<std::pair<double, QString>> events;
    for (const AlarmFigures& alarm : f.alarms)
        events.emplace_back(alarm.time, ReportPage::tr("Тревога: ") + AlarmText(report, alarm));
    for (const LinkLossFigures& loss : f.linkLosses)
        events.emplace_back(loss.time,
                            ReportPage::tr("Потеря связи: ") + LinkLossText(report, loss));
    // The alarms were added before the link losses, and a stable sort keeps that order for equal
    // times: an alarm and a loss both at 120 s come out alarm first.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& event : events)
        lines << event.second;
    if (lines.isEmpty())
        lines << ReportPage::tr("Нет.");
    return lines;
}

// On what room the two pages leave; what does not fit is counted, not dropped silently.
void DrawEvents(PageFlow& flow, const RunReport& report) {
    const QString title = ReportPage::tr("Тревоги и потери связи");
    // Tries the title on the present page first; only if it does not fit is a new page opened and
    // the title tried there.
    if (!flow.Paragraph(title, Font(10, true)) &&
        !(flow.NewPage() && flow.Paragraph(title, Font(10, true))))
        return;
    const QStringList lines = EventLines(report);
    const QFont font = Font(8), more = Font(8, true);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Counts the present line too, as it is not drawn yet: stopping at index 9 of 12 lines
        // reports 3 more.
        const QString rest = ReportPage::tr("… и ещё %1 (полный список: qm7350ctl report --json)")
                                 .arg(lines.size() - i);
        // Every line but the last also needs room for the closing count. So when the next line no
        // longer fits and no page can be added, the space for the count is still there.
        const double room = flow.HeightOf(lines[i], font) +
                            (i + 1 < lines.size() ? flow.HeightOf(rest, more) : 0.0) +
                            2 * kParagraphGap * kUnit;
        // A new page is asked for only when the room is too small; if there is none to be had, the
        // count is written and the list ends.
        if (!flow.Fits(room) && !flow.NewPage()) {
            flow.Paragraph(rest, more);
            return;
        }
        flow.Paragraph(lines[i], font);
    }
}

void DrawReport(QPdfWriter& writer, QPainter& painter, const RunReport& report,
                const QLocale& locale) {
    PageFlow flow(writer, painter);
    flow.Paragraph(ReportPage::tr("Отчёт о прогоне термостата QM7350"), Font(15, true));
    for (const QString& line : HeaderLines(report, locale))
        flow.Paragraph(line, Font(9));
    DrawFiles(flow, report);
    flow.Skip(kSectionGap);
    flow.Paragraph(FigureLine(report, locale), Font(9, true));
    // DrawRunChart takes its font from the painter and measures its margins by it, so this has to
    // come before the call.
    painter.setFont(Font(7.5));
    DrawRunChart(painter, flow.Take(kChartHeight * kUnit), report, locale, kUnit);
    flow.Skip(kSectionGap);
    if (!DrawSteps(flow, painter, report, locale) && flow.NewPage())
        DrawSteps(flow, painter, report, locale);
    DrawEvents(flow, report);
}

} // namespace

// `error` must point to a string; it is set on failure only and left alone on success.
bool WriteReportPdf(const RunReport& report, const QString& path, const QLocale& locale,
                    QString* error) {
    // QSaveFile writes to a temporary file and puts it in place of `path` at commit, so until then
    // an existing report stays untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    {
        // The block ends the lives of the painter and the writer before the commit, so nothing can
        // still write to the file. The painter is declared after the writer and is therefore
        // destroyed first.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                              QPageLayout::Millimeter);
        writer.setResolution(kDotsPerInch);
        writer.setTitle(
            ReportPage::tr("Отчёт о прогоне: %1, %2")
                .arg(report.identity, LocalTimeText(report, report.figures.startClock)));
        writer.setCreator(QStringLiteral("qm7350 ") + report.maker.version);
        QPainter painter;
        if (!painter.begin(&writer)) {
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                  ReportPage::tr("PDF не создаётся"));
            // Discards what was written so far, so no file appears under `path`.
            file.cancelWriting();
            return false;
        }
        DrawReport(writer, painter, report, locale);
        // Ending the painting completes the PDF, so it must come before the commit.
        painter.end();
    }
    // QSaveFile remembers a write that failed earlier, so a disk that filled up while the pages
    // were drawn is reported here.
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace qm
