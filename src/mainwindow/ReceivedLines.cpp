// How the link's reports reach the pages: the session controller wakes the window when the link
// has received something; the drain then hands every line to the terminal, the charts and
// tables, and the program editor, which goes on with a transfer that waits for a reply.
#include "TfrmThermostat.h"

#include "ProgramEditor.h"
#include "RegulationStrip.h"
#include "ReplyDrain.h"
#include "SessionController.h"
#include "StatusLines.h"
#include "TDM.h"

#include <QLabel>
#include <QLocale>

namespace qm {

void TfrmThermostat::ConnectReceivedLines() {
    connect(Session.get(), &SessionController::linkReported, this, [this] {
        if (dm_ && dm_->Link)
            replyDrain_->Drain(*dm_->Link);
        programEditor_->OnLinkReport(); // after the drain: its replies are parsed by then
    });
    connect(replyDrain_.get(), &ReplyDrain::programLineReply, programEditor_.get(),
            &ProgramEditor::ParseProgramLineReply);
    connect(replyDrain_.get(), &ReplyDrain::telemetryAccepted, this,
            [this](const TelemetryRecord& record) {
                Strip->lbT_Main->setText(FormatTenths(record.tMain, QLocale::system()));
                UpdateStatusLines();
            });
}

} // namespace qm
