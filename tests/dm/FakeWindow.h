/*
 * Lets a test preset what the data module will read and inspect what it has set, through public
 * fields behind the MainWindowAccess overrides. The constructor builds the controls under fixed
 * object names, which serve as their lookup keys. A test creates the window first, passes it to
 * the TDM, then stores the TDM's address in dm, which closeEvent needs for its calls.
 */
#pragma once
// A plain widget that stands in for the main window: it holds the named controls the data
// module looks for, records what the data module does to it, and closes the way the main
// window does (settings first, then the restart when the tag asks for it).

#include "Log.h"
#include "MainWindowAccess.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace qm::test {

class FakeWindow : public QWidget, public MainWindowAccess {
public:
    FakeWindow() {
        auto* layout = new QVBoxLayout(this);
        // The layout was built on this window, so adding a control also makes the window its
        // parent and owner; nothing has to delete it separately.
        const auto add = [this, layout](QWidget* control, const char* name) {
            control->setObjectName(QString::fromLatin1(name));
            layout->addWidget(control);
        };
        add(new QStackedWidget, "Pager");
        add(new QCheckBox, "cbTelemetry");
        add(new QDoubleSpinBox, "spinTelemetryPeriod");
        add(new QToolButton, "btStart");
        add(new QToolButton, "btStop");
        add(new QSpinBox, "edProgNum");
        add(new QDoubleSpinBox, "edSetPoint");
        add(new QRadioButton, "rbProg");
        add(new QRadioButton, "rbTemp");
        add(new QToolButton, "btMinMaxSave");
        add(new QToolButton, "btSetPointSave");
        add(new QToolButton, "btProgNumSave");
        auto* commandBox = new QComboBox;
        commandBox->setEditable(true);
        add(commandBox, "edSendCommand");
    }

    // Not owned. While it is null, closing the window saves nothing and restarts nothing.
    TDM* dm = nullptr;
    bool sessionRunning = false;
    bool ribbonPagesEnabled = true;
    QString deviceCaption;
    bool deviceOpen = false;
    // SetStatusPanelText indexes this directly, so panel must be 0 to 2.
    QString statusPanels[3];
    // Owned here, while EventLog() lends a raw pointer; setting another log destroys the old one
    // and ends the life of pointers lent before.
    std::unique_ptr<Log> eventLog;
    int tag = 0;

    QWidget* Window() override { return this; }
    bool SessionRunning() const override { return sessionRunning; }
    void SetRibbonPagesEnabled(bool enabled) override { ribbonPagesEnabled = enabled; }
    void SetDeviceCaption(const QString& text, bool open) override {
        deviceCaption = text;
        deviceOpen = open;
    }
    QString DeviceCaptionText() const override { return deviceCaption; }
    void SetStatusPanelText(int panel, const QString& text) override { statusPanels[panel] = text; }
    Log* EventLog() const override { return eventLog.get(); }
    void SetEventLog(std::unique_ptr<Log> log) override { eventLog = std::move(log); }
    int Tag() const override { return tag; }
    void SetTag(int value) override { tag = value; }

protected:
    // The tag is compared only after WriteToAppStorage returns, so a value set during that call
    // still counts.
    void closeEvent(QCloseEvent* event) override {
        if (dm) {
            dm->WriteToAppStorage();
            if (tag == RestartMarker)
                dm->LaunchRestart();
        }
        QWidget::closeEvent(event);
    }
};

} // namespace qm::test
