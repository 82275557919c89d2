// SPDX-License-Identifier: GPL-3.0-or-later
// The device's session: its id, its telemetry, what the bridge tells of it in its log, and the
// alerts it raises.
#include "DeviceBridge.h"

#include "BridgePayloads.h"
#include "BridgeTopics.h"
#include "CtlText.h"
#include "OpenFailure.h"
#include "RegulationCommands.h"
#include "StateJson.h"

namespace qm {
namespace {

// Follows one thermostat's session and passes what it reports to the log and the broker.
// WatchSession ties the session's signals to the handlers; a state change runs through OnState,
// which settles the id first, then claims it and publishes the state and `online`. A port that
// fails to open is retried by timer, and alerts go through an outbox that holds them until they
// can be published. End stops the retries, ends the session and lets the id go, and `ended`
// follows when the broker client has nothing left to deliver or is not connected.
constexpr int kDefaultPeriodTenths = 10;

// The ended bits are put through AlertMessageOf as if they were a new alarm, but only the body is
// used; the title is replaced by one that says the alarm is over.
AlertRecord AlarmEndedAlert(std::uint16_t bits, const DeviceState& state) {
    const AlertMessage alarm = AlertMessageOf(Alert{AlertKind::Alarm, bits}, state);
    return {QStringLiteral("alarm_ended"),
            {CtlText::tr("Авария термостата закончилась"), alarm.body, false},
            QDateTime::currentDateTimeUtc()};
}

AlertRecord JournalAlert(const QString& error) {
    return {QStringLiteral("journal_failed"),
            {CtlText::tr("Журнал телеметрии не записывается"), error, true},
            QDateTime::currentDateTimeUtc()};
}

} // namespace

DeviceBridge::DeviceBridge(Driver& driver, const LinkEnvironment& environment, QString label,
                           BridgeDeviceSettings settings, ClaimId claimId, QObject* parent)
    : QObject(parent), environment_(environment), label_(std::move(label)),
      settings_(std::move(settings)), claimId_(std::move(claimId)), session_(driver, environment) {
    session_.Link().SetTelemetryOffAtClose(true);
    // Reads settings_ and not the parameter, which has been moved from by now.
    session_.SetTelemetryJournal(settings_.journal, settings_.journalFolder);
    // Single shot, because OnOpenFailed starts it again after each failure: the next attempt is
    // timed from the last one's outcome.
    retryOpen_.setSingleShot(true);
    retryOpen_.setInterval(settings_.retryOpenMs);
    connect(&retryOpen_, &QTimer::timeout, this, [this] {
        if (!ending_)
            session_.Start();
    });
    WatchSession();
}

DeviceBridge::~DeviceBridge() {
    destroying_ = true; // the session's last outcomes answer nobody
}

void DeviceBridge::WatchSession() {
    connect(&session_, &ThermostatSession::stateChanged, this, &DeviceBridge::OnState);
    connect(&session_, &ThermostatSession::openFailed, this, &DeviceBridge::OnOpenFailed);
    connect(&session_, &ThermostatSession::sessionStarted, this, &DeviceBridge::KeepTelemetry);
    // Samples go out at QoS 0, where a lost one is soon followed by another; the status rows below
    // use QoS 1. The master mode comes from the session's state, not from the sample.
    connect(&session_, &ThermostatSession::telemetryReceived, this,
            [this](const TelemetrySample& s) {
                Publish("telemetry",
                        TelemetryPayload(s.arrived, s.record, session_.State().values.masterMode),
                        0, false);
            });
    connect(&session_, &ThermostatSession::statusReported, this,
            [this](const DeviceState& state, const JournalRow& row) {
                Publish("journal", JournalPayload(row.Date, state.values), 1, false);
                OnStatus(state);
            });
    connect(&session_, &ThermostatSession::alertRaised, this, [this](const Alert& alert) {
        const AlertMessage message = AlertMessageOf(alert, session_.State());
        RaiseAlert(
            {QLatin1String(AlertKindName(alert.kind)), message, QDateTime::currentDateTimeUtc()});
    });
    // Once per run and day from the session; once per text and day here, across runs.
    connect(&session_, &ThermostatSession::journalFailed, this, [this](const QString& error) {
        Say(error);
        // The key is the day followed by the error text, so an error that persists raises an alert
        // again on the next day. The log gets the line each time.
        const QString key = QDate::currentDate().toString(Qt::ISODate) + error;
        if (std::exchange(journalAlerted_, key) != key)
            RaiseAlert(JournalAlert(error));
    });
    connect(&session_, &ThermostatSession::linkJournalled, this,
            [this](const JournalRow& row) { Say(row.Text.trimmed()); });
}

void DeviceBridge::Start() {
    session_.Start();
}

void DeviceBridge::End(bool lost) {
    // A second call changes nothing: the first one's `lost` stands.
    if (ending_)
        return;
    // Both flags are set before the session ends, because OnState reads them to decide whether a
    // state reported during the ending may still be published.
    ending_ = true;
    lost_ = lost;
    retryOpen_.stop();
    session_.End(); // its state says "lost" when the device was unplugged
    // Follows the session's end, so a lost device's last state can go out before the id is let go.
    Release();
    if (client_)
        connect(client_.get(), &MqttClient::drained, this, &DeviceBridge::CheckEnded);
    // Asked at once as well: with no client, or one that is down or already drained, there may be
    // no `drained` signal to wait for.
    CheckEnded();
}

bool DeviceBridge::Ended() const {
    return ending_ && (!client_ || !client_->Connected() || client_->Drained());
}

// Emits on each call that finds the device ended, so a receiver has to bear hearing `ended` more
// than once.
void DeviceBridge::CheckEnded() {
    if (Ended())
        emit ended();
}

void DeviceBridge::Say(const QString& text) {
    emit log((id_.isEmpty() ? label_ : label_ + QStringLiteral(" (") + id_ + u')') +
             QStringLiteral(": ") + text);
}

// --- The session -----------------------------------------------------------------------------

void DeviceBridge::OnOpenFailed(const OpenError& error) {
    const QString text = OpenFailureText(error.status, error.port, error.holder);
    // A port that stays shut gives one log line, not one for every attempt; a different reason is
    // logged again. The timer below is started in both cases.
    if (text != lastOpenError_) {
        lastOpenError_ = text;
        Say(CtlText::tr("%1; новая попытка каждые %2 с")
                .arg(text)
                .arg(settings_.retryOpenMs / 1000.0));
    }
    retryOpen_.start();
}

// An unplugged device's last state ("lost") still goes out while it ends.
void DeviceBridge::OnState(const DeviceState& state) {
    // Comes before the claim and the publishing, since the topics are built on the id adopted
    // here.
    if (state.link == LinkState::Connected && !ending_)
        TakeIdentity(state);
    // When the bridge itself is ending, states of the closing session are not published; only a
    // lost device gets past this point.
    if (ending_ && !lost_)
        return;
    Claim();
    PublishState(false);
    if (ending_)
        return;
    // Follows the state, so that whoever sees the id online can already find its owner in the
    // state.
    PublishOnline(false);
    if (resync_.Feed(state).resynced)
        KeepTelemetry();
}

// An identity that was not read (a reopen cut short, a slow device) is no new device: the
// device keeps its id. Another identity on the port is another device.
void DeviceBridge::TakeIdentity(const DeviceState& state) {
    const QString port = state.port.isEmpty() ? label_ : state.port;
    // The first connection adopts an id even when no identity was read; DeviceId then has only the
    // port to go by.
    if (id_.isEmpty()) {
        identity_ = state.identity;
        // Forgotten so that the same open failure is logged again if it returns after this first
        // connection.
        lastOpenError_.clear();
        AdoptId(claimId_(DeviceId(identity_, port), this));
        return;
    }
    const IdentityChange change = CompareIdentity(identity_, state.identity);
    if (change == IdentityChange::Same)
        return;
    Say(change == IdentityChange::First
            ? CtlText::tr("термостат назвал себя: \"%1\"").arg(state.identity)
            : CtlText::tr("на порту другой термостат: \"%1\" вместо \"%2\"")
                  .arg(state.identity, identity_));
    // Reached only with a new, non-empty identity, so a failed reading cannot overwrite the known
    // one. The id is claimed afresh, as another device may already use the wanted one.
    identity_ = state.identity;
    AdoptId(claimId_(DeviceId(identity_, port), this));
}

// An alarm that ends is news too, for whoever was told it began.
void DeviceBridge::OnStatus(const DeviceState& state) {
    ConfirmShown(state.values);
    const std::uint16_t word = state.values.statusWord;
    if (const std::uint16_t ended = EndedAlarmBits(lastStatusWord_, word))
        RaiseAlert(AlarmEndedAlert(ended, state));
    // An unreadable word is not remembered. With an alarm, then an unreadable report, then a clear
    // one, the last is compared with the alarm and its end is still noticed.
    if (word != kUnreadableStatusWord)
        lastStatusWord_ = word;
}

// --- Telemetry -------------------------------------------------------------------------------

int DeviceBridge::TelemetryPeriodTenths() const {
    // The order of precedence is a command's period, the configured one, the device's own if it is
    // a known period, and finally 10 tenths, which is 1 s.
    if (commandPeriodTenths_ > 0)
        return commandPeriodTenths_;
    if (settings_.periodTenths > 0)
        return settings_.periodTenths;
    const int own = session_.State().telemetryPeriodTenths;
    return KnownTelemetryPeriod(own) ? own : kDefaultPeriodTenths;
}

void DeviceBridge::KeepTelemetry() {
    const DeviceState& state = session_.State();
    if (ending_ || !wantTelemetry_ || !state.Connected())
        return;
    const int period = TelemetryPeriodTenths();
    // Nothing is sent when the device already streams at the wanted period, so this can be called
    // after every start and re-sync.
    if (state.telemetryOn && state.telemetryPeriodTenths == period)
        return;
    // Periods are held in tenths but handed over in seconds: 25 becomes 2.5.
    const SendResult sent = session_.SetTelemetry(true, period / 10.0);
    if (!sent.accepted)
        Say(sent.reason);
}

// --- Alerts ----------------------------------------------------------------------------------

// Always in the log; on the broker as soon as this bridge may publish for the id.
void DeviceBridge::RaiseAlert(const AlertRecord& alert) {
    Say(CtlText::tr("сигнал %1: %2. %3").arg(alert.kind, alert.message.title, alert.message.body));
    // False means the outbox was full and its oldest alert was dropped to make room.
    if (!alerts_.Add(alert))
        Say(CtlText::tr("сигналов, не отправленных брокеру, больше %1: самый старый отброшен")
                .arg(AlertOutbox::kKept));
    FlushAlerts();
}

// What cannot go out now waits, and goes out late.
void DeviceBridge::FlushAlerts() {
    // Returning no value tells the outbox that the alert did not go out; otherwise it gets the
    // message id that Publish filled in.
    alerts_.Flush([this](const QByteArray& payload) -> std::optional<int> {
        int mid = 0;
        if (!Publish("alert", payload, 1, false, &mid))
            return std::nullopt;
        return mid;
    });
}

} // namespace qm
