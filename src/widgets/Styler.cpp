// SPDX-License-Identifier: GPL-3.0-or-later
#include "Styler.h"

#include <QFrame>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qm {
namespace {

// Blue: the window while the computer controls the thermostat.
const StylerColors kToolbarLunaColors{QColor(0xBF, 0xDB, 0xFF), QColor(0xDB, 0xE9, 0xFB),
                                      QColor(0x9E, 0xC2, 0xEE), QColor(0xDD, 0xEB, 0xFD),
                                      QColor(0x7D, 0xA2, 0xCE), QColor(0x15, 0x42, 0x8B)};
// Fields follow StylerColors: background, tab, gradientEnd, button, buttonBorder, text. Within one
// look the three tables share tab, button and text.
const StylerColors kPanelLunaColors{QColor(0xD6, 0xE5, 0xF8), QColor(0xDB, 0xE9, 0xFB),
                                    QColor(0xAF, 0xCB, 0xF0), QColor(0xDD, 0xEB, 0xFD),
                                    QColor(0x7D, 0xA2, 0xCE), QColor(0x15, 0x42, 0x8B)};
const StylerColors kStatusBarLunaColors{QColor(0xD0, 0xE1, 0xF7), QColor(0xDB, 0xE9, 0xFB),
                                        QColor(0xA6, 0xC5, 0xEC), QColor(0xDD, 0xEB, 0xFD),
                                        QColor(0x86, 0xA8, 0xD5), QColor(0x15, 0x42, 0x8B)};

// Silver: the window while the thermostat is under local (front-panel) control.
const StylerColors kToolbarSilverColors{QColor(0xE4, 0xE7, 0xEB), QColor(0xF2, 0xF3, 0xF5),
                                        QColor(0xC2, 0xC7, 0xCF), QColor(0xF4, 0xF5, 0xF7),
                                        QColor(0x9A, 0xA1, 0xAB), QColor(0x3A, 0x3F, 0x46)};
const StylerColors kPanelSilverColors{QColor(0xEA, 0xEC, 0xEF), QColor(0xF2, 0xF3, 0xF5),
                                      QColor(0xCF, 0xD3, 0xD9), QColor(0xF4, 0xF5, 0xF7),
                                      QColor(0x9A, 0xA1, 0xAB), QColor(0x3A, 0x3F, 0x46)};
const StylerColors kStatusBarSilverColors{QColor(0xE1, 0xE4, 0xE8), QColor(0xF2, 0xF3, 0xF5),
                                          QColor(0xC5, 0xCA, 0xD1), QColor(0xF4, 0xF5, 0xF7),
                                          QColor(0xA0, 0xA6, 0xAF), QColor(0x3A, 0x3F, 0x46)};

// The kind has to be looked at with the number, since numbers repeat between kinds: 4 is the blue
// look of both the tool bar and the status bar. kCustom and unlisted numbers give nullopt, which
// SetStyle takes as "keep the present colours".
std::optional<StylerColors> KnownColors(Styler::Kind kind, int style) {
    switch (kind) {
    case Styler::Kind::Toolbar:
        if (style == Styler::kToolbarLuna)
            return kToolbarLunaColors;
        if (style == Styler::kToolbarSilver)
            return kToolbarSilverColors;
        break;
    case Styler::Kind::Panel:
        if (style == Styler::kPanelLuna)
            return kPanelLunaColors;
        if (style == Styler::kPanelSilver)
            return kPanelSilverColors;
        break;
    case Styler::Kind::StatusBar:
        if (style == Styler::kStatusBarLuna)
            return kStatusBarLunaColors;
        if (style == Styler::kStatusBarSilver)
            return kStatusBarSilverColors;
        break;
    }
    return std::nullopt;
}

// A disabled button is paler than its look, and its text still reads on it.
void ColourGlowButton(QToolButton* button, const QColor& color, const QColor& border,
                      const QColor& text) {
    // 45 % of the way to white: a channel of 221 becomes 236. The disabled text is worked out from
    // this paler colour, not from the enabled one, because that is what it stands on.
    const QColor disabled = Mix(color, Qt::white, 0.45);
    SetStyleSheetIfChanged(
        button,
        QStringLiteral("QToolButton { background-color: %1; border: 1px solid %2; color: %5;"
                       " border-radius: 3px; padding: 2px 6px; }"
                       "QToolButton:hover { background-color: %3; }"
                       "QToolButton:pressed, QToolButton:checked { background-color: %4; }"
                       "QToolButton:disabled { background-color: %6; color: %7; }")
            .arg(color.name(), border.name(), color.lighter(108).name(), color.darker(112).name(),
                 text.name(), disabled.name(), DisabledTextOn(disabled).name()));
}

// The relative luminance of an sRGB colour.
double Luminance(const QColor& color) {
    // Undoes the sRGB gamma for a channel in 0 to 1. The three weights below add up to 1, so black
    // gives 0 and white 1.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

bool IsPanel(const QWidget* widget) {
    // QLabel derives from QFrame, so labels have to be ruled out by hand. QTableView is a QFrame
    // too: a grid whose name ends in "Panel" counts as a panel.
    return qobject_cast<const QFrame*>(widget) && !qobject_cast<const QLabel*>(widget) &&
           widget->objectName().endsWith(QLatin1String("Panel"));
}

// A style sheet also reaches the widget's children. The object name in the selector keeps the
// colour and the missing border off frames and labels inside the panel.
void ColourPanel(QWidget* panel, const QColor& color) {
    SetStyleSheetIfChanged(panel,
                           QStringLiteral("QFrame#%1 { background-color: %2; border: none; }")
                               .arg(panel->objectName(), color.name()));
}

void ColourGrid(QTableView* grid, const QColor& fixedColor) {
    SetStyleSheetIfChanged(
        grid, QStringLiteral("QHeaderView::section, QTableCornerButton::section {"
                             " background-color: %1; border: 1px solid %2; padding: 2px; }")
                  .arg(fixedColor.name(), fixedColor.darker(125).name()));
}

} // namespace

Styler::Styler(Kind kind) : kind_(kind) {}

void SetStyleSheetIfChanged(QWidget* widget, const QString& sheet) {
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

bool Styler::SetStyle(int style) {
    // A known number overwrites whatever was set through CustomColors(). With kCustom the hand-set
    // colours stay, and the comparison below notices if they differ from the last commit.
    if (auto colors = KnownColors(kind_, style))
        colors_ = *colors;
    // Without committed_, a first SetStyle(kCustom) with untouched colours would equal the initial
    // members and never reach the handler.
    if (committed_ && style == style_ && colors_ == committedColors_)
        return false;
    // The new state is stored before the handler runs, so a handler that reads Style() or Colors()
    // sees the new look, and one that repeats the same SetStyle gets false instead of recursing.
    style_ = style;
    committed_ = true;
    committedColors_ = colors_;
    if (onChange_)
        onChange_();
    return true;
}

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    // Lighter over darker, so the order of the arguments does not matter. Black and white give
    // 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextOn(const QColor& background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The two ratios multiply to 21 for any background, so the larger is at least the root of 21,
    // about 4.58, and stays above kReadableContrast. A tie goes to black.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// Works on whole 0 to 255 channels and drops alpha. part is not clamped, so it has to lie within 0
// and 1 to give valid channels.
QColor Mix(const QColor& first, const QColor& second, double part) {
    const auto channel = [part](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * part));
    };
    return QColor(channel(first.red(), second.red()), channel(first.green(), second.green()),
                  channel(first.blue(), second.blue()));
}

// Small steps toward the background, keeping a little room above the least contrast so that
// rounding to whole colour values never takes it below.
QColor DisabledTextOn(const QColor& background) {
    constexpr int kSteps = 40;
    constexpr double kRoom = 0.1;
    const QColor readable = ReadableTextOn(background);
    QColor faded = readable;
    // On white, black fades by 1/40 a step: step 18 gives grey 115 with a ratio of about 4.74,
    // step 19 gives 121 with about 4.35, below 4.6, so 115 is kept. If even the first step falls
    // short, the text stays plain black or white. The last step would equal the background, with
    // ratio 1, so the loop ends by the break.
    for (int step = 1; step <= kSteps; ++step) {
        const QColor next = Mix(readable, background, double(step) / kSteps);
        if (ContrastRatio(next, background) < kReadableContrast + kRoom)
            break;
        faded = next;
    }
    return faded;
}

void ColourComponents(QWidget* window, const QColor& buttonColor, const QColor& buttonBorder,
                      const QColor& panelColor, const QColor& gridFixedColor,
                      const QColor& textColor) {
    // The search is recursive and leaves out the window itself.
    const auto components = window->findChildren<QWidget*>();
    for (QWidget* component : components) {
        if (auto* button = qobject_cast<QToolButton*>(component)) {
            // A button without the property yields an invalid variant, which reads as false, so it
            // is coloured.
            if (!button->property(kOwnLookProperty).toBool())
                ColourGlowButton(button, buttonColor, buttonBorder, textColor);
        } else if (IsPanel(component)) {
            ColourPanel(component, panelColor);
        } else if (auto* grid = qobject_cast<QTableView*>(component)) {
            ColourGrid(grid, gridFixedColor);
        }
    }
}

} // namespace qm
