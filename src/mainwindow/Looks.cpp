// SPDX-License-Identifier: GPL-3.0-or-later
// The window's colour schemes: blue under computer control, silver under local control, and
// the data module's red alarm look.
#include "TfrmThermostat.h"

#include "Ribbon.h"
#include "Styler.h"
#include "TDM.h"

#include <QLabel>
#include <QStatusBar>

namespace qm {

void TfrmThermostat::AttachStylers() {
    dm_->ToolbarStyler().SetChangeHandler(
        [this] { ToolBarPager->SetColors(dm_->ToolbarStyler().Colors()); });
    dm_->StatusBarStyler().SetChangeHandler([this] { ApplyStatusBarColors(); });
}

void TfrmThermostat::ApplyLook(int toolbarStyle, int panelStyle, int statusBarStyle) {
    if (!dm_)
        return;
    const bool toolbarChanged = dm_->ToolbarStyler().SetStyle(toolbarStyle);
    const bool panelChanged = dm_->PanelStyler().SetStyle(panelStyle);
    const bool statusBarChanged = dm_->StatusBarStyler().SetStyle(statusBarStyle);
    // Every report brings its look; walking the whole window for the same one costs each
    // report milliseconds. The alarm look goes through the toolbar styler, so leaving it is a
    // change.
    if (!toolbarChanged && !panelChanged && !statusBarChanged)
        return;
    const StylerColors& toolbar = dm_->ToolbarStyler().Colors();
    ColourComponents(this, toolbar.button, toolbar.buttonBorder,
                     dm_->PanelStyler().Colors().background, toolbar.background, toolbar.text);
}

void TfrmThermostat::ApplyStatusBarColors() {
    const StylerColors& colors = dm_->StatusBarStyler().Colors();
    SetStyleSheetIfChanged(
        StatusBar,
        QStringLiteral(
            "QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
            " stop:0 %1, stop:1 %2); color: %3; }"
            "QLabel { background: %4; color: %3; border: 1px solid %5; padding: 0px 4px; }")
            .arg(colors.background.lighter(105).name(), colors.gradientEnd.name(),
                 colors.text.name(), colors.background.name(), colors.buttonBorder.name()));
    // The panels' padding and border count in their widths.
    StatusBarResize();
}

} // namespace qm
