// SPDX-License-Identifier: GPL-3.0-or-later
// The options menu of the data module and the settings it keeps in appStorage_.

#include "TDM.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "Log.h"
#include "LogFolderLock.h"
#include "Messages.h"
#include "SettingsKeys.h"
#include "StartupValues.h"
#include "ToolTips.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>

namespace qm {

namespace {

// Builds the options menu, reacts to its items and moves their state between the settings storage,
// the startup values, the tooltip policy and the session. The menu must exist before
// ReadFromAppStorage or ApplyLanguage runs, because they use its actions directly. The log and
// journal switches live in AppStartup() and are copied to the check marks when the menu opens,
// whereas the resync and alert switches have the check mark itself as their state. A language
// choice goes into the storage and then closes the window; LaunchRestart starts the new instance.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, bool checkable) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(checkable);
    return item;
}

} // namespace

void TDM::CreateOptionsMenu() {
    popupOptions_ = new QMenu();
    popupOptions_->setObjectName(QStringLiteral("PopupOptions"));

    QMenu* language = popupOptions_->addMenu(tr("Язык"));
    // Each language by its own name: one who reads none of the others finds it.
    miEng = AddItem(language, "miEng", QStringLiteral("English"), true);
    miDen = AddItem(language, "miDen", QStringLiteral("Deutsch"), true);
    miRus = AddItem(language, "miRus", QStringLiteral("Русский"), true);
    // The items carry no language id yet: ApplyLanguage attaches it, and LanguageItemClick reads
    // it from the item passed here.
    for (QAction* item : {miEng, miDen, miRus})
        connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
    popupOptions_->addSeparator();
    QAction* deviceList = AddItem(popupOptions_, "miDeviceList", tr("Список устройств…"), false);
    connect(deviceList, &QAction::triggered, this, &TDM::deviceListRequested);
    popupOptions_->addSeparator();

    QMenu* settings = popupOptions_->addMenu(tr("Настройки"));
    QMenu* hints = settings->addMenu(tr("Подсказки"));
    miHintShow = AddItem(hints, "miHintShow", tr("Показывать"), true);
    miHintPause = AddItem(hints, "miHintPause", tr("Длительность отображения [ 10 сек. ]"), false);
    QMenu* logs = settings->addMenu(tr("Вести журнал"));
    miLogDevice = AddItem(logs, "miLogDevice", tr("Протокол обмена"), true);
    miLogEvents = AddItem(logs, "miLogEvents", tr("События"), true);
    miTelemetryJournal = AddItem(logs, "miTelemetryJournal", tr("Телеметрия"), true);
    // Checked by the click itself; the settings file keeps the state.
    miResyncAfterReconnect = AddItem(settings, "miResyncAfterReconnect",
                                     tr("Обновлять состояние после восстановления связи"), true);
    miAlerts = AddItem(settings, "miAlerts", tr("Уведомления на рабочем столе"), true);
    // Both start checked, matching the default of 1 in ReadFromAppStorage. The constructor creates
    // the session right after the menus, so this state already reaches it before the settings are
    // read.
    miResyncAfterReconnect->setChecked(true);
    miAlerts->setChecked(true);

    connect(popupOptions_, &QMenu::aboutToShow, this, &TDM::PopupOptionsPopup);
    connect(miHintShow, &QAction::triggered, this, &TDM::miHintShowClick);
    connect(miHintPause, &QAction::triggered, this, &TDM::miHintPauseClick);
    connect(miLogDevice, &QAction::triggered, this, &TDM::miLogDeviceClick);
    connect(miLogEvents, &QAction::triggered, this, &TDM::miLogEventsClick);
    connect(miTelemetryJournal, &QAction::triggered, this, &TDM::miTelemetryJournalClick);
    // The slot takes no argument and reads the check mark, which Qt has already switched when
    // triggered arrives.
    connect(miResyncAfterReconnect, &QAction::triggered, this, &TDM::ApplySessionSettings);
}

void TDM::SetDefaultDialogs() {
    inputBox_ = [this](const QString& title, const QString& prompt,
                       const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString entered =
            QInputDialog::getText(window_.Window(), title, prompt, QLineEdit::Normal, text, &ok);
        // Cancel comes back as no value, which keeps it apart from an empty text confirmed with
        // OK.
        if (!ok)
            return std::nullopt;
        return entered;
    };
    confirmBox_ = [this](const QString& question) {
        QMessageBox box(QMessageBox::Question, QString(), question,
                        QMessageBox::Yes | QMessageBox::No, window_.Window());
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        return box.exec() == QMessageBox::Yes;
    };
    errorBox_ = [this](const QString& message) {
        QMessageBox::critical(window_.Window(), QCoreApplication::applicationName(), message);
    };
    // Detached, so the new process outlives this one; the result tells only whether it could be
    // started.
    launcher_ = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

// Runs on aboutToShow and refreshes what is kept outside the menu. The 10 seconds in the caption
// from CreateOptionsMenu are a placeholder that is replaced here.
void TDM::PopupOptionsPopup() {
    miHintPause->setText(HintPauseCaption(LoadStr2(5), toolTips_->DurationMs()));
    miHintShow->setChecked(toolTips_->Shown());
    miLogEvents->setChecked(AppStartup().UseLogEvents);
    miLogDevice->setChecked(AppStartup().UseLogDevice);
    miTelemetryJournal->setChecked(AppStartup().TelemetryJournal);
}

void TDM::miHintShowClick(bool checked) {
    toolTips_->SetShown(checked);
    appStorage_.WriteInteger(settings::kShowHintPath, checked ? 1 : 0);
}

void TDM::miHintPauseClick() {
    // Integer division drops the fraction: 2500 ms is offered as 2. Cancel falls back to this same
    // text through value_or, so it ends in the same early return as an unchanged OK.
    const QString shown = QString::number(toolTips_->DurationMs() / 1000);
    const QString entered = inputBox_(LoadStr2(1), LoadStr2(2), shown).value_or(shown);
    // The same text keeps the exact duration, even one that is not a whole number of seconds.
    if (entered == shown)
        return;
    // A ConversionError from the parsing comes before SetDurationMs is called, so rejected input
    // leaves both the duration and the caption as they were.
    try {
        toolTips_->SetDurationMs(HintPauseFromInput(entered));
    } catch (const ConversionError& error) {
        errorBox_(error.message());
        return;
    }
    miHintPause->setText(HintPauseCaption(LoadStr2(5), toolTips_->DurationMs()));
}

void TDM::miLogEventsClick(bool checked) {
    // The menu and WriteToAppStorage read the startup value, while the window is told separately;
    // both must change together.
    AppStartup().UseLogEvents = checked;
    window_.SetEventLogging(checked);
    // An open log is continued; one that could not be opened is tried again.
    if (!checked || (window_.EventLog() && window_.EventLog()->IsOpen()))
        return;
    window_.SetEventLog(std::make_unique<Log>(eventLogFileName_.toStdString()));
    if (!window_.EventLog()->IsOpen())
        window_.SetStatusPanelText(1, UnopenedLogText(eventLogFileName_));
}

void TDM::miLogDeviceClick(bool checked) {
    // Recorded before the session check, so the choice is shown and saved even while there is no
    // link to switch.
    AppStartup().UseLogDevice = checked;
    if (!session_)
        return;
    NXLInterface& link = session_->Link();
    link.SetLogDevice(checked);
    if (!checked)
        return;
    // The link keeps its log for its whole life: one that did not open stays closed.
    if (!link.GetExchangeLog())
        link.CreateExchangeLog();
    // Panel 1, as for the event log: panel 0 shows the device texts that ShowLinkState writes.
    if (!link.GetExchangeLog()->IsOpen())
        window_.SetStatusPanelText(
            1, UnopenedLogText(QString::fromStdString(link.GetExchangeLog()->FileName())));
}

// Off, the journal file ends at once; on again, the next telemetry line starts a new one.
void TDM::miTelemetryJournalClick(bool checked) {
    AppStartup().TelemetryJournal = checked;
    ApplySessionSettings();
}

// The session's switches; without a data folder there is nowhere to keep a journal.
void TDM::ApplySessionSettings() {
    if (!session_)
        return;
    session_->SetResyncAfterReconnect(miResyncAfterReconnect->isChecked());
    // Switch and folder go together on each call, whether a new session, the loaded settings or a
    // click led here. A data folder /x gives /x/Telemetry, an empty one stays empty.
    session_->SetTelemetryJournal(
        AppStartup().TelemetryJournal,
        appDataPath_.isEmpty() ? QString() : appDataPath_ + QStringLiteral("/Telemetry"));
}

QString TDM::UnopenedLogText(const QString& fileName) {
    return tr("Не удалось открыть журнал %1, записи в него не сохраняются.").arg(fileName);
}

void TDM::ReportStartupProblems() {
    QStringList lines;
    if (appStorage_.Unreadable())
        lines << tr("Файл настроек %1 не прочитан: он недоступен для чтения или больше 1 МиБ. "
                    "Программа работает с настройками по умолчанию. При выходе этот файл будет "
                    "сохранён как %2, а настройки сеанса будут записаны в %1.")
                     .arg(QDir::toNativeSeparators(appStorage_.FileName()),
                          QDir::toNativeSeparators(
                              SettingsStorage::BadFileName(appStorage_.FileName())));
    // ReadSetting filled this list while the settings were loaded; emptying it keeps a second call
    // from repeating the same lines.
    lines << ignoredSettings_;
    ignoredSettings_.clear();
    // Either pointer may be null, when there is no event log, session or exchange log. Null is
    // passed over; a log object that exists but is not open adds a line.
    for (const Log* log :
         {window_.EventLog(), session_ ? session_->Link().GetExchangeLog() : nullptr}) {
        if (log && !log->IsOpen())
            lines << UnopenedLogText(QString::fromStdString(log->FileName()));
    }
    if (!lines.isEmpty())
        errorBox_(lines.join(u'\n'));
}

// The restart ends what the window holds: the question names it before the operator agrees.
void TDM::LanguageItemClick(QAction* item) {
    // The check mark follows the running language, not the click: a new language only takes
    // effect in the restarted program.
    UpdateLanguageChecks();
    QStringList question = window_.WhatARestartEnds();
    question << LoadStr2(24);
    if (!confirmBox_(question.join(u'\n')))
        return;
    // Up to here neither language_ nor the storage has changed, so a No has no effect on the
    // choice. The tag is set before close(), so that code running during the closing can already
    // tell a restart from a plain exit.
    language_ = item->data().toInt();
    appStorage_.WriteInteger(settings::kLanguagePath, language_);
    window_.SetTag(RestartMarker);
    window_.Window()->close();
}

// Absorbs a value that is no integer, so that one bad entry does not stop the loading of the
// others: the caller gets the default, and the note waits for ReportStartupProblems.
int TDM::ReadSetting(const QString& path, int def) {
    try {
        return appStorage_.ReadInteger(path, def);
    } catch (const ConversionError&) {
        // The path is split at its last backslash: for A\B\Key the message names the key Key and
        // the section A\B.
        ignoredSettings_ << tr("В файле настроек %1 значение \"%2\" ключа %3 раздела [%4] не "
                               "является целым числом; используется значение по умолчанию %5.")
                                .arg(QDir::toNativeSeparators(appStorage_.FileName()),
                                     appStorage_.ReadString(path, QString()),
                                     path.section(u'\\', -1), path.section(u'\\', 0, -2),
                                     QString::number(def));
        return def;
    }
}

void TDM::ReadFromAppStorage() {
    // The policy's current values serve as defaults, so a missing entry leaves them unchanged. For
    // the switches read here, any number other than 0 means on.
    toolTips_->SetShown(ReadSetting(settings::kShowHintPath, toolTips_->Shown() ? 1 : 0) != 0);
    toolTips_->SetDurationMs(ReadSetting(settings::kHintPausePath, toolTips_->DurationMs()));
    miLogDevice->setChecked(AppStartup().UseLogDevice);
    miLogEvents->setChecked(AppStartup().UseLogEvents);
    miTelemetryJournal->setChecked(AppStartup().TelemetryJournal);
    miResyncAfterReconnect->setChecked(ReadSetting(settings::kResyncAfterReconnectPath, 1) != 0);
    miAlerts->setChecked(ReadSetting(settings::kAlertsPath, 1) != 0);
    actChartTimeOfDay_->setChecked(ReadSetting(settings::kChartTimeOfDayPath, 0) != 0);
    actChartSetPoint_->setChecked(ReadSetting(settings::kChartSetPointPath, 1) != 0);
    actChartLimits_->setChecked(ReadSetting(settings::kChartLimitsPath, 1) != 0);
    // Has to follow the reading of miResyncAfterReconnect: setChecked does not emit triggered, so
    // without this call the session would keep the earlier switch.
    ApplySessionSettings();
    // Throws AppError when the history store cannot be written; coming after the settings, it
    // leaves them already applied in that case.
    mruList_.Open();
    FillCommandBox();
}

// The language is left out on purpose: LanguageItemClick stores it when it is chosen, and the
// destructor takes the file's value before its flush.
void TDM::WriteToAppStorage() {
    appStorage_.WriteInteger(settings::kHintPausePath, toolTips_->DurationMs());
    appStorage_.WriteInteger(settings::kShowHintPath, toolTips_->Shown() ? 1 : 0);
    appStorage_.WriteInteger(settings::kUseLogEventsPath, AppStartup().UseLogEvents ? 1 : 0);
    appStorage_.WriteInteger(settings::kUseLogDevicePath, AppStartup().UseLogDevice ? 1 : 0);
    appStorage_.WriteInteger(settings::kTelemetryJournalPath,
                             AppStartup().TelemetryJournal ? 1 : 0);
    appStorage_.WriteInteger(settings::kResyncAfterReconnectPath,
                             miResyncAfterReconnect->isChecked() ? 1 : 0);
    appStorage_.WriteInteger(settings::kAlertsPath, miAlerts->isChecked() ? 1 : 0);
    appStorage_.WriteInteger(settings::kChartTimeOfDayPath,
                             actChartTimeOfDay_->isChecked() ? 1 : 0);
    appStorage_.WriteInteger(settings::kChartSetPointPath, actChartSetPoint_->isChecked() ? 1 : 0);
    appStorage_.WriteInteger(settings::kChartLimitsPath, actChartLimits_->isChecked() ? 1 : 0);
}

bool TDM::ResyncAfterReconnect() const {
    return miResyncAfterReconnect->isChecked();
}

// The check mark is read at the moment of asking, so miAlerts needs no click handler.
bool TDM::AlertsOn() const {
    return miAlerts->isChecked();
}

void TDM::ApplyLanguage(int id) {
    FillFormatSettings(id);
    language_ = id;
    // The ids and language_ must both be set before UpdateLanguageChecks compares them; until then
    // the items have no data and none gets a check mark.
    miRus->setData(kRussian);
    miEng->setData(kEnglish);
    miDen->setData(kGerman);
    UpdateLanguageChecks();
}

void TDM::UpdateLanguageChecks() {
    // Missing data would convert to 0 and could match a language_ of 0; isValid() rules that out.
    for (QAction* item : {miEng, miDen, miRus})
        item->setChecked(item->data().isValid() && item->data().toInt() == language_);
}

void TDM::LaunchRestart() {
    // The new instance reads the settings file at its start: it must hold the choice first.
    if (!appStorage_.Flush())
        errorBox_(tr("Не удалось записать файл настроек %1.").arg(settingsFileName_));
    // Given up before the launch, so that the new instance does not find the lock still held by
    // this one.
    if (logLock_)
        logLock_->Release();
    if (!launcher_(QCoreApplication::applicationFilePath(), restartArguments_))
        errorBox_(tr("Не удалось перезапустить программу."));
}

} // namespace qm
