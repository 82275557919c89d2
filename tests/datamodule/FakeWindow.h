// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain widget that stands in for the main window: it records what the data module does to
// it, answers with what the test set, and closes the way the main window does (settings first,
// then the restart when the tag asks for it).

#include "Log.h"
#include "MainWindowAccess.h"
#include "TDM.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

namespace qm::test {

class FakeWindow : public QWidget, public MainWindowAccess {
public:
    FakeWindow() {
        // One glow button, for the looks and the tool tips.
        btStart->setObjectName(QStringLiteral("btStart"));
        (new QVBoxLayout(this))->addWidget(btStart);
    }

    QToolButton* btStart = new QToolButton(this);
    TDM* dm = nullptr;
    bool ribbonPagesEnabled = true;
    ControlInputs controlInputs;
    std::optional<ControlStates> controlStates; // what the data module applied last
    QStringList commandHistory;
    int commandHistoryUpdates = 0;
    QString deviceCaption;
    bool deviceOpen = false;
    QString statusPanels[3];
    std::unique_ptr<Log> eventLog;
    bool eventLogging = false;
    int tag = 0;
    QStringList restartEnds; // what WhatARestartEnds says

    QWidget* Window() override { return this; }
    void SetRibbonPagesEnabled(bool enabled) override { ribbonPagesEnabled = enabled; }
    ControlInputs ReadControlInputs() const override { return controlInputs; }
    void ApplyControlStates(const ControlStates& states) override { controlStates = states; }
    void SetCommandHistory(const QStringList& entries) override {
        commandHistory = entries;
        ++commandHistoryUpdates;
    }
    void SetDeviceCaption(const QString& text, bool open) override {
        deviceCaption = text;
        deviceOpen = open;
    }
    QString DeviceCaptionText() const override { return deviceCaption; }
    void SetStatusPanelText(int panel, const QString& text) override { statusPanels[panel] = text; }
    Log* EventLog() const override { return eventLog.get(); }
    void SetEventLog(std::unique_ptr<Log> log) override { eventLog = std::move(log); }
    void SetEventLogging(bool on) override { eventLogging = on; }
    QStringList WhatARestartEnds() const override { return restartEnds; }
    int Tag() const override { return tag; }
    void SetTag(int value) override { tag = value; }

protected:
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
