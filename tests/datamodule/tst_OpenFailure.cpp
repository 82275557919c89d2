// SPDX-License-Identifier: GPL-3.0-or-later
// A thermostat that is plugged in but that this user may not open: the device caption and the
// exchange log say so and name the fix, instead of "not found". One that another program holds:
// the caption names the port and the holder.

#include "FakeLink.h"
#include "FakeWindow.h"

#include "Messages.h"
#include "OpenFailure.h"
#include "TDM.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// Every open attempt is answered with the status field, and the failure queries give a fixed port
// and the holder field, so a test chooses its kind of refusal by setting two fields before it
// triggers the device start.
class RefusingDriver : public test::NoDeviceDriver {
public:
    // One driver object serves all the tests of the fixture, so a test that changes this value or
    // the holder puts the default back when it ends.
    DriverStatus status = DRV_PERMISSION_DENIED;
    PortHolder holder;
    DriverStatus OpenByDescription(const std::string&, DriverHandle*) override { return status; }
    std::string FailedOpenPort() const override { return "/dev/ttyUSB3"; }
    PortHolder FailedOpenHolder() const override { return holder; }
};

} // namespace

class TestOpenFailure : public QObject {
    Q_OBJECT

private:
    // Holds both the redirected settings and the exchange log, and is deleted together with the
    // fixture.
    QTemporaryDir dir_;
    RefusingDriver driver_;
    test::FixedEnvironment env_;

    QString ExchangeLog() const { return dir_.filePath(QStringLiteral("Log/qm7350.log")); }

private slots:
    // Qt Test runs this once before the other slots, so the user-scope settings already point into
    // the temporary directory when the first TDM is built, and the settings of whoever runs the
    // tests stay out of play.
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }

    void permissionDeniedNamesThePortAndTheFixInCaptionAndExchangeLog() {
        test::FakeWindow window;
        TDM dm(window, driver_, env_);
        window.dm = &dm;
        // The name and the switch are set before the log is created, and the log exists before the
        // start is triggered, so the refusal has a file to be written to.
        dm.Session()->Link().SetLogFileName(ExchangeLog().toStdString());
        dm.Session()->Link().SetLogDevice(true);
        dm.Session()->Link().CreateExchangeLog();

        dm.actDeviceStart()->trigger();

        // The expected text comes from OpenFailureText itself, so equality alone would not notice
        // a text that lost its advice; the checks for the port, "udev" and "dialout" below pin the
        // content.
        const QString expected = OpenFailureText(DRV_PERMISSION_DENIED, "/dev/ttyUSB3");
        // Runs the event loop until the caption matches or the wait times out, so the test holds
        // whether the caption is set during trigger() or later.
        QTRY_COMPARE(window.deviceCaption, expected);
        QVERIFY(window.deviceCaption.contains(QStringLiteral("/dev/ttyUSB3")));
        QVERIFY(window.deviceCaption.contains(QStringLiteral("udev")));
        QVERIFY(window.deviceCaption.contains(QStringLiteral("dialout")));
        QVERIFY(!window.deviceOpen);
        QVERIFY(!dm.Session()->Link().IsSessionActive());

        QFile log(ExchangeLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(log.readAll());
        // The leading tab and the closing line break require the text to be a whole last field of
        // a log line, not a fragment of a longer message.
        QVERIFY2(written.contains("\t" + expected + "\r\n"), qPrintable(written));
        // dm is declared after window and is destroyed first; clearing the pointer keeps the
        // window from holding a dangling one during its own teardown.
        window.dm = nullptr;
    }

    // A refusal other than a denied permission is not the operator's to fix outside the program,
    // and the exchange log may be the holder's own file: nothing is written to it.
    void otherOpenFailuresShowTheirTextAndLogNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<long>("pid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Qt Test checks each streamed value against its column's type, hence the int casts and
        // the L suffixes; plain literals go in as QString.
        QTest::newRow("not opened") << int(DRV_DEVICE_NOT_OPENED) << 0L << "" << LoadStr2(8);
        QTest::newRow("held by another program")
            << int(DRV_DEVICE_BUSY) << 1234L << "qm7350"
            << "/dev/ttyUSB3 используется процессом 1234 (qm7350).";
    }

    void otherOpenFailuresShowTheirTextAndLogNothing() {
        QFETCH(int, status);
        QFETCH(long, pid);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        test::FakeWindow window;
        TDM dm(window, driver_, env_);
        window.dm = &dm;
        dm.Session()->Link().SetLogFileName(ExchangeLog().toStdString());
        dm.Session()->Link().SetLogDevice(true);
        dm.Session()->Link().CreateExchangeLog(); // a fresh file: the previous one went to .bak
        // The driver returns the status it holds at the moment of the call, so both fields must be
        // set before the trigger.
        driver_.status = status;
        driver_.holder = PortHolder{pid, name.toStdString()};

        dm.actDeviceStart()->trigger();

        QTRY_COMPARE(window.deviceCaption, caption);
        QVERIFY(!window.deviceOpen);
        QFile log(ExchangeLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The file must exist, or the open above would fail, and still be empty: not even a
        // heading may be written.
        QCOMPARE(log.size(), 0);
        window.dm = nullptr;
        driver_.status = DRV_PERMISSION_DENIED;
        driver_.holder = {};
    }

    void busyTextSaysWhatIsKnownOfTheHolder_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<long>("pid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("holder and name") << "/dev/ttyUSB0" << 1234L << "qm7350"
                                         << "/dev/ttyUSB0 используется процессом 1234 (qm7350).";
        // An empty name drops the parentheses, while the process number stays.
        QTest::newRow("name unknown (process ended meanwhile)")
            << "/dev/ttyUSB0" << 1234L << ""
            << "/dev/ttyUSB0 используется процессом 1234.";
        // A process number of 0 means that no holder is known, so the text speaks of another
        // program instead.
        QTest::newRow("holder unknown (exclusive mode only)")
            << "/dev/ttyUSB0" << 0L << ""
            << "/dev/ttyUSB0 используется другой программой.";
        QTest::newRow("port unknown") << "" << 77L << "minicom"
                                      << QStringLiteral("%1 используется процессом 77 (minicom).")
                                             .arg(QLatin1String(kThermostatDescription));
    }

    void busyTextSaysWhatIsKnownOfTheHolder() {
        QFETCH(QString, port);
        QFETCH(long, pid);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(OpenFailureText(DRV_DEVICE_BUSY, port.toStdString(),
                                 PortHolder{pid, name.toStdString()}),
                 text);
    }

    void onlyPermissionDeniedHasItsOwnText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("permission");
        QTest::newRow("permission denied") << int(DRV_PERMISSION_DENIED) << true;
        // DRV_DEVICE_BUSY is left out because its text is built from the port and the holder, not
        // taken from LoadStr2(8).
        for (const DriverStatus other :
             {DRV_INVALID_HANDLE, DRV_DEVICE_NOT_FOUND, DRV_DEVICE_NOT_OPENED, DRV_IO_ERROR,
              DRV_INSUFFICIENT_RESOURCES, DRV_INVALID_PARAMETER, DRV_NOT_SUPPORTED,
              DRV_OTHER_ERROR})
            QTest::newRow(qPrintable(QString::number(other))) << int(other) << false;
    }

    // Both text checks work in two directions: a denied permission must differ from LoadStr2(8)
    // and name the port, and each other listed status must equal it and not name the port.
    void onlyPermissionDeniedHasItsOwnText() {
        QFETCH(int, status);
        QFETCH(bool, permission);
        QCOMPARE(IsPermissionDenied(status), permission);
        const QString text = OpenFailureText(status, "/dev/ttyUSB0");
        QCOMPARE(text == LoadStr2(8), !permission);
        QCOMPARE(text.contains(QStringLiteral("/dev/ttyUSB0")), permission);
    }

    void anUnknownPortIsNamedByTheThermostatsDescription() {
        QVERIFY(OpenFailureText(DRV_PERMISSION_DENIED, std::string())
                    .contains(QLatin1String(kThermostatDescription)));
    }
};

// FakeWindow is a widget, so the tests need the application object this macro creates; the moc
// include below is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestOpenFailure)
#include "tst_OpenFailure.moc"
