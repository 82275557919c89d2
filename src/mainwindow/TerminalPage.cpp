// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalPage.h"

#include "ThermostatSession.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

TerminalPage::TerminalPage(QWidget* sheet, QWidget* chart, ThermostatSession& session,
                           HistoryAdd addToHistory, QObject* parent)
    : QObject(parent), session_(session), addToHistory_(std::move(addToHistory)) {
    setObjectName(QStringLiteral("TerminalPage"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Nothing here is undone; an undo history would keep every dropped line.
    Memo1->setUndoRedoEnabled(false);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    pendingTimer_ = new QTimer(this);
    pendingTimer_->setSingleShot(true);
    pendingTimer_->setInterval(0);
    connect(pendingTimer_, &QTimer::timeout, this, &TerminalPage::ShowPendingLines);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(Memo1);
    split->addWidget(chart);
    split->setStretchFactor(1, 1);

    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(CreateCommandRow());
    column->addWidget(split, 1);

    // Follows new lines unless the operator scrolled away from the end; a hidden page keeps
    // following, and the text is at its end when the page is shown again.
    QScrollBar* bar = Memo1->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (Memo1->isVisible() && !appending_)
            following_ = value >= bar->maximum();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (following_)
            bar->setValue(bar->maximum());
    });

    connect(&session_, &ThermostatSession::lineReceived, this,
            [this](const QString& line) { AppendLine(line); });
    connect(&session_, &ThermostatSession::stateChanged, this, &TerminalPage::ShowState);
    ShowState(session_.State());
}

// A command typed while the link is lost would go nowhere.
void TerminalPage::ShowState(const DeviceState& state) {
    // A device that has not answered since the link opened takes nothing: no prompt comes.
    btSendCommand->setEnabled(state.Connected() && !state.NoAnswer());
}

QWidget* TerminalPage::CreateCommandRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    edSendCommand = new QComboBox;
    edSendCommand->setObjectName(QStringLiteral("edSendCommand"));
    edSendCommand->setEditable(true);
    // The history decides the list; Enter only sends.
    edSendCommand->setInsertPolicy(QComboBox::NoInsert);
    // No completion: a history entry that fills in while typing would be sent in place of
    // what was typed. The drop-down list offers the history, and a chosen entry is seen.
    edSendCommand->setCompleter(nullptr);
    edSendCommand->setFixedWidth(kCommandBoxWidth);

    btSendCommand = new QToolButton;
    btSendCommand->setObjectName(QStringLiteral("btSendCommand"));
    btSendCommand->setText(tr("Послать"));

    btTerminalClear = new QToolButton;
    btTerminalClear->setObjectName(QStringLiteral("btTerminalClear"));
    btTerminalClear->setText(tr("Очистить"));
    btTerminalClear->setPopupMode(QToolButton::InstantPopup);

    lbCommandMessage = new QLabel;
    lbCommandMessage->setObjectName(QStringLiteral("lbCommandMessage"));
    lbCommandMessage->setStyleSheet(QStringLiteral("color: #c00000;"));
    // A message naming a long command must not widen the window: it takes the room there is
    // and is read whole in its tool tip.
    lbCommandMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    layout->addWidget(edSendCommand);
    layout->addWidget(btSendCommand);
    layout->addWidget(btTerminalClear);
    layout->addWidget(lbCommandMessage, 1);

    connect(btSendCommand, &QToolButton::clicked, this, &TerminalPage::btSendCommandClick);
    // The keys reach the combo box, the focus proxy of its line edit, which passes them on
    // by a direct call that no filter on the line edit sees.
    edSendCommand->installEventFilter(this);
    return row;
}

// edSendCommandKeyPress: Enter acts as a click on the send button. The key goes no further:
// the combo box would otherwise replace the text by a history entry that differs only in case.
bool TerminalPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSendCommand && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btSendCommand->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TerminalPage::SetClearMenu(QMenu* menu) {
    btTerminalClear->setMenu(menu);
}

void TerminalPage::SetHistory(const QStringList& entries) {
    const QString typed = edSendCommand->currentText();
    edSendCommand->clear();
    edSendCommand->addItems(entries);
    edSendCommand->setEditText(typed);
}

void TerminalPage::AppendLine(const QString& line) {
    pendingLines_.append(line);
    if (!pendingTimer_->isActive())
        pendingTimer_->start();
}

// The text follows new lines, unless the operator has scrolled up to read older ones.
void TerminalPage::ShowPendingLines() {
    QScrollBar* bar = Memo1->verticalScrollBar();
    // Only the newest lines can stay; older ones would scroll out at once.
    if (pendingLines_.size() > kMemoLineLimit)
        pendingLines_.remove(0, pendingLines_.size() - kMemoLineLimit);
    const int reading = bar->value();
    appending_ = true;
    Memo1->appendPlainText(pendingLines_.join(u'\n'));
    pendingLines_.clear();
    DropOldestLines();
    bar->setValue(following_ ? bar->maximum() : reading);
    appending_ = false;
}

// Old lines go in large steps: removing them line by line as new ones come costs more with
// every line the text holds.
void TerminalPage::DropOldestLines() {
    QTextDocument* text = Memo1->document();
    if (text->blockCount() <= kMemoLineLimit + kMemoTrimStep)
        return;
    QTextCursor cursor(text);
    cursor.setPosition(text->findBlockByNumber(text->blockCount() - kMemoLineLimit).position(),
                       QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TerminalPage::ClearMemo() {
    pendingLines_.clear();
    Memo1->clear();
    following_ = true;
}

void TerminalPage::SayCommandProblem(const QString& reason) {
    lbCommandMessage->setText(reason);
    lbCommandMessage->setToolTip(reason);
}

// A box with nothing but blanks in it sends nothing: there is no command to send. A sent
// command is echoed among the received lines, so each reply follows its command; what became
// of it, when it was not done, is said beside the box.
void TerminalPage::btSendCommandClick() {
    const QString text = edSendCommand->currentText();
    if (text.trimmed().isEmpty())
        return;
    QPointer<TerminalPage> self(this);
    const SendResult result = session_.Send(text, [self, text](const CommandOutcome& outcome) {
        if (self && !outcome.IsDone())
            self->SayCommandProblem(OutcomeTexts::Of(text, outcome));
    });
    SayCommandProblem(result.accepted ? QString() : result.reason);
    if (!result.accepted) {
        emit refused(result.reason);
        return;
    }
    AppendLine(EchoLine(text));
    addToHistory_(text);
}

QString TerminalPage::EchoLine(const QString& command) {
    return QStringLiteral("→ ") + command;
}

} // namespace qm
