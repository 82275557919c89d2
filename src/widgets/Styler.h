// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's colour schemes. A styler holds a style number and the colours that number stands
// for; the main window (ApplyLook) and the data module (the red alarm look) restyle the window's
// components from the stylers.

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

namespace qm {

struct StylerColors {
    QColor background; // bands, pages and panels
    QColor tab;        // tabs of the ribbon
    QColor gradientEnd;
    QColor button; // glow buttons
    QColor buttonBorder;
    QColor text;
    bool operator==(const StylerColors&) const = default;
};

class Styler {
public:
    enum class Kind { Toolbar, Panel, StatusBar };

    // Style numbers of the window's looks.
    static constexpr int kToolbarLuna = 4;   // blue: computer control
    static constexpr int kToolbarSilver = 9; // silver: local control
    static constexpr int kPanelLuna = 8;
    static constexpr int kPanelSilver = 13;
    static constexpr int kStatusBarLuna = 4;
    static constexpr int kStatusBarSilver = 9;
    static constexpr int kCustom = -1; // colours set one by one (the alarm look)

    explicit Styler(Kind kind);

    // A known style number takes its colours; kCustom keeps the colours set by hand. True when
    // the style or its colours differ from the last call's.
    bool SetStyle(int style);
    int Style() const { return style_; }
    const StylerColors& Colors() const { return colors_; }
    StylerColors& CustomColors() { return colors_; }

    // Called after a SetStyle that changed the look: SetStyle is where a look is committed, so
    // views painted from these colours (ribbon, status bar) follow both the looks and the alarm
    // colours. Looks come with every status report and mostly repeat, hence only on a change.
    void SetChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    Kind kind_;
    int style_ = kCustom;
    StylerColors colors_;
    bool committed_ = false;
    StylerColors committedColors_; // colors_ may be changed by hand before the next commit
    std::function<void()> onChange_;
};

// A tool button with this property set to true keeps its own look (the round session button).
inline constexpr const char* kOwnLookProperty = "qmOwnLook";

// Looks are applied on every status report; restyling a widget with the style sheet it already
// has still costs a full re-polish, so this skips that.
void SetStyleSheetIfChanged(QWidget* widget, const QString& sheet);

// Gives every component of the window its colours, in component order: tool buttons (the glow
// buttons) take buttonColor and buttonBorder with textColor for their text, panels (QFrame-based
// containers whose objectName ends in "Panel") take panelColor, grids (QTableView) take
// gridFixedColor for their header cells.
void ColourComponents(QWidget* window, const QColor& buttonColor, const QColor& buttonBorder,
                      const QColor& panelColor, const QColor& gridFixedColor,
                      const QColor& textColor);

// The contrast ratio of two colours after WCAG 2 (1 to 21; 4.5 and more reads as body text).
double ContrastRatio(const QColor& first, const QColor& second);
// The least contrast every text of the window keeps with its background, disabled texts too.
inline constexpr double kReadableContrast = 4.5;
// Black or white, whichever reads better on the background.
QColor ReadableTextOn(const QColor& background);
// The text of a disabled control on the background: faded toward it as far as it may go while
// it still reads (kReadableContrast), so disabled and enabled texts differ where they can.
QColor DisabledTextOn(const QColor& background);
// `first` blended with `second`, `part` of the way (0: first, 1: second).
QColor Mix(const QColor& first, const QColor& second, double part);

} // namespace qm
