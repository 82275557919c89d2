// Navigation between the ribbon pages and their sheets, and the hidden terminal page.
#include "TfrmThermostat.h"

#include "RegulationStrip.h"
#include "Ribbon.h"
#include "TDM.h"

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

void TfrmThermostat::PagerChange() {
    if (Pager->currentWidget() == TabProgram && dm_ && dm_->Link && dm_->Link->IsSessionActive())
        emit ProgramSheetShownInSession();
}

void TfrmThermostat::ApplicationEvents1ShortCut() {
    const int terminal = ToolBarPager->IndexOf(Terminal);
    const bool visible = !ToolBarPager->IsPageVisible(terminal);
    ToolBarPager->SetPageVisible(terminal, visible);
    if (!visible && ToolBarPager->ActivePageIndex() == terminal)
        ToolBarPager->SetActivePage((terminal + 1) % ToolBarPager->PageCount());
    ToolBarPagerChange();
}

void TfrmThermostat::FormStorageBeforeSavePlacement() {
    // The terminal page is hidden at every start, so it is never the page to come back to.
    if (ToolBarPager->ActivePage() == Terminal)
        ToolBarPager->SetActivePage(ToolBarPager->IndexOf(LogTab));
}

} // namespace qm
