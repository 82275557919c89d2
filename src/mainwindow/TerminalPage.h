// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal sheet: the command box with its history, the send and clear buttons, the text
// area of every received line and, to its right, the terminal chart. Commands go to the
// session as typed (Enter in the box sends exactly the typed text; nothing is completed into
// it) and are echoed among the received lines; one the session refuses, or one that was not
// done, is said beside the command box, which never widens the window. The text area follows
// new lines unless the operator has scrolled up, also while the page is not shown.
//
// UI thread only.

#include <QObject>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class QWidget;

namespace qm {

class ThermostatSession;
struct DeviceState;

class TerminalPage : public QObject {
    Q_OBJECT
public:
    static constexpr int kCommandBoxWidth = 402;
    // Older lines scroll out, so a week of telemetry cannot grow the text without bound: at
    // least the newest kMemoLineLimit lines stay, and at most kMemoTrimStep more.
    static constexpr int kMemoLineLimit = 100000;
    static constexpr int kMemoTrimStep = 10000;

    using HistoryAdd = std::function<void(const QString& command)>;

    // Lays the page out on `sheet`, with `chart` to the right of the text area.
    TerminalPage(QWidget* sheet, QWidget* chart, ThermostatSession& session,
                 HistoryAdd addToHistory, QObject* parent = nullptr);

    // The command history changed: the box's list shows it, most recent first; the typed text
    // stays.
    void SetHistory(const QStringList& entries);
    // A received line. Lines are shown in one go when control returns to the event loop: one
    // append per drain costs far less than one per line.
    void AppendLine(const QString& line);
    void ClearMemo();
    void SetClearMenu(QMenu* menu);

    // Sends the box's text unchanged and records it in the history; a command the session
    // refuses (no link, longer than the link takes) is said and neither sent nor recorded. An
    // empty box, or one of blanks only, sends nothing.
    void btSendCommandClick();
    // How a sent command stands among the received lines.
    static QString EchoLine(const QString& command);

signals:
    void refused(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateCommandRow();

    void ShowPendingLines();
    void SayCommandProblem(const QString& reason);
    void DropOldestLines();
    void ShowState(const DeviceState& state);

    ThermostatSession& session_;
    HistoryAdd addToHistory_;
    QComboBox* edSendCommand = nullptr;
    QToolButton* btSendCommand = nullptr;
    QToolButton* btTerminalClear = nullptr;
    QLabel* lbCommandMessage = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QStringList pendingLines_;
    QTimer* pendingTimer_ = nullptr;
    bool following_ = true; // the text stays at its end as lines come
    bool appending_ = false;
};

} // namespace qm
