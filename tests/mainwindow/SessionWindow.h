// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real window and its data module on the virtual thermostat on a manual clock, joined as
// start-up joins them, offscreen, with the link's and the session's time constants shortened.

#include "AppLinkEnvironment.h"
#include "Clock.h"
#include "RecordingDriver.h"
#include "StartupValues.h"
#include "TDM.h"
#include "TfrmThermostat.h"
#include "Thermostat.h"
#include "ThermostatSession.h"
#include "WindowParts.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <memory>

namespace qm::test {

// The recording driver, also counting opens by index: listing the devices must make none.
class WindowDriver : public RecordingDriver {
public:
    using RecordingDriver::RecordingDriver;
    DriverStatus OpenByIndex(int index, DriverHandle* handle) override {
        ++opensByIndex;
        return RecordingDriver::OpenByIndex(index, handle);
    }
    std::atomic<int> opensByIndex{0};
};

struct SessionWindow {
    static constexpr int kReplyWaitMs = 100;
    static constexpr int kGenerousMs = 5000; // matters only when a test fails

    // The data folder `folder` holds the settings file; the event log follows AppStartup().
    // Numbers on screen take `locale`.
    explicit SessionWindow(const QString& folder, sim::ThermostatOptions options = {},
                           int identityWindowMs = 200, const QLocale& locale = {})
        : device(options) {
        window = std::make_unique<TfrmThermostat>(WindowSettings{
            folder, AppStartup().EventLogFileName, AppStartup().UseLogEvents, locale});
        dm = std::make_unique<TDM>(*window, driver, environment);
        dm->SetAppDataPath(folder);
        dm->AppStorage().SetFileName(folder + QStringLiteral("/qm7350.cfg"));
        LinkTiming link;
        link.pollMs = 2;
        link.identityWindowMs = identityWindowMs;
        link.closePromptWaitMs = 200;
        Session().Link().SetTiming(link);
        ThermostatSession::Timing timing;
        timing.replyWaitMs = kReplyWaitMs;
        timing.tickMs = 10;
        timing.idleTickMs = 10; // the tests move the session's clock by hand
        timing.reopenPauseMs = 10;
        timing.writeDeadlineMs = 300;
        timing.transfer.lineMs = 300;
        timing.transfer.telemetryOffMs = 300;
        Session().SetTiming(timing);
        QObject::connect(&Session(), &ThermostatSession::lineReceived, &Session(),
                         [this](const QString& line) { received << line; });
        window->SetDataModule(*dm);
        window->show();
    }
    ~SessionWindow() {
        window.reset(); // the data module outlives the window, as in the program
        dm.reset();
    }

    ThermostatSession& Session() const { return *dm->Session(); }
    const DeviceState& State() const { return Session().State(); }
    template <class T> T* Widget(const char* name) const { return Child<T>(window.get(), name); }
    void Click() const { Widget<QToolButton>("AdvShapeButton1")->click(); }
    // Starts a session and waits until the start's requests have run through.
    bool Start() {
        Click();
        return QTest::qWaitFor([this] { return Session().Running() && !Session().Starting(); },
                               kGenerousMs);
    }
    // Whether a line starting with `head` has been received (e.g. "<14", the start's last reply).
    bool Heard(const QString& head) const {
        return std::any_of(received.begin(), received.end(),
                           [&](const QString& line) { return line.startsWith(head); });
    }
    void SetReplyWaitMs(int ms) const {
        ThermostatSession::Timing timing = Session().GetTiming();
        timing.replyWaitMs = ms;
        Session().SetTiming(timing);
    }
    // The commands written after the identity query, once `count` of them are out.
    QStringList SentAfterIdentity(qsizetype count) {
        return TakeCommandsAfterIdentity(driver, sent, count, kGenerousMs);
    }
    // Whether the command went out since the last TakeCommands; safe to ask repeatedly.
    bool WasSent(const QString& text) {
        sent += driver.TakeCommands();
        return sent.contains(text);
    }
    // Sends a command and waits until it went out on the line.
    bool Command(const QString& text) {
        driver.TakeCommands();
        sent.clear();
        return Session().Send(text).accepted &&
               QTest::qWaitFor([&] { return WasSent(text); }, kGenerousMs);
    }
    void SetSwitch(const char* item, bool on) const {
        QAction* action = dm->PopupOptions()->findChild<QAction*>(QLatin1String(item));
        QVERIFY(action);
        if (action->isChecked() != on)
            action->trigger();
    }
    // Pulls the cable and waits until the session has found the link dead.
    bool PullCable() {
        driver.pullCable();
        return QTest::qWaitFor([this] { return State().link != LinkState::Connected; },
                               kGenerousMs);
    }
    bool PlugCable() {
        driver.plugCable();
        return QTest::qWaitFor([this] { return State().link == LinkState::Connected; },
                               kGenerousMs);
    }

    sim::ManualClock clock;
    sim::Thermostat device;
    WindowDriver driver{device, clock};
    QStringList sent;
    QStringList received; // every line the session received
    AppLinkEnvironment environment;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmThermostat> window;
};

} // namespace qm::test
