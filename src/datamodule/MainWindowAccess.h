// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the data module may do to the main window. The window implements it; the data module
// knows nothing else of it, so the two compile apart. Every control the data module reads or
// sets has a typed call here: a control that is renamed or missing fails to compile or shows
// in the window's tests, never is skipped unnoticed.

#include "ControlRules.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace qm {

class Log;

class MainWindowAccess {
public:
    virtual ~MainWindowAccess() = default;

    // The window itself: the parent of the data module's dialogs, the target of the alarm
    // colours and of the close that a language change asks for.
    virtual QWidget* Window() = 0;
    // Enables or disables the pages of the ribbon ToolBarPager that need a session.
    virtual void SetRibbonPagesEnabled(bool enabled) = 0;
    // The regulation controls: what the operator set, and which of them may be used.
    virtual ControlInputs ReadControlInputs() const = 0;
    virtual void ApplyControlStates(const ControlStates& states) = 0;
    // The command history, most recent first, for the terminal's command box.
    virtual void SetCommandHistory(const QStringList& entries) = 0;
    // The quick-access device button: its text and its image (device open or not).
    virtual void SetDeviceCaption(const QString& text, bool deviceOpen) = 0;
    virtual QString DeviceCaptionText() const = 0;
    // Status bar panel 0..2; "<b>" makes text bold.
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;
    // The event log owned by the window (null while there is none).
    virtual Log* EventLog() const = 0;
    virtual void SetEventLog(std::unique_ptr<Log> log) = 0;
    // Whether status reports go to the event log (the options menu's switch).
    virtual void SetEventLogging(bool on) = 0;
    // What a restart of the program would end or lose, one sentence each (a running session,
    // program lines edited and not written); empty when nothing.
    virtual QStringList WhatARestartEnds() const = 0;
    // The window's tag; 10000 (RestartMarker) asks for a restart when it closes.
    virtual int Tag() const = 0;
    virtual void SetTag(int tag) = 0;
};

inline constexpr int RestartMarker = 10000;

} // namespace qm
