// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation between the ribbon pages and their sheets, and the hidden terminal page.
#include "TfrmThermostat.h"

#include "DeviceListPage.h"
#include "ProgramEditor.h"
#include "RegulationStrip.h"
#include "Ribbon.h"

#include <QStackedWidget>

namespace qm {

QWidget* TfrmThermostat::SheetOfPage(int ribbonIndex) const {
    // Ribbon pages and sheets are created in the same order.
    return Pager->widget(ribbonIndex);
}

void TfrmThermostat::ToolBarPagerChange() {
    Pager->setCurrentWidget(SheetOfPage(ToolBarPager->ActivePageIndex()));
    PagerChange();
    Strip->MoveTo(ToolBarPager->ActivePage());
}

// The program sheet shown during a session reads the selected program.
void TfrmThermostat::PagerChange() {
    if (Pager->currentWidget() == TabProgram && programEditor_)
        programEditor_->PrgTabChanged();
}

void TfrmThermostat::ApplicationEvents1ShortCut() {
    const int terminal = ToolBarPager->IndexOf(Terminal);
    const bool visible = !ToolBarPager->IsPageVisible(terminal);
    ToolBarPager->SetPageVisible(terminal, visible);
    if (!visible && ToolBarPager->ActivePageIndex() == terminal)
        ToolBarPager->SetActivePage((terminal + 1) % ToolBarPager->PageCount());
    ToolBarPagerChange();
}

// The configuration page is hidden at start; the device button, the options menu and a start
// that found no thermostat show it, with the list made afresh.
void TfrmThermostat::ShowDeviceList() {
    const int config = ToolBarPager->IndexOf(Config);
    ToolBarPager->SetPageVisible(config, true);
    ToolBarPager->SetActivePage(config);
    if (devices_)
        devices_->AdvGlowButton3Click();
}

void TfrmThermostat::FormStorageBeforeSavePlacement() {
    // The terminal page is hidden at every start, so it is never the page to come back to.
    if (ToolBarPager->Page(ToolBarPager->WantedPageIndex()) == Terminal)
        ToolBarPager->SetActivePage(ToolBarPager->IndexOf(LogTab));
}

} // namespace qm
