// SPDX-License-Identifier: GPL-3.0-or-later
// The pure rules of telemetry: CSV lines and file names, the switch command and the charts' axis
// ranges. Which received lines are telemetry is the link's framing (tst_ReceivedLines).

#include "CsvTables.h"
#include "FormatSettings.h"
#include "RegulationCommands.h"
#include "TelemetryRules.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

using namespace qm;

// Slots ending in _data fill the table for the slot of the same name. The tests share no members;
// the one global they touch is the default locale, which realsIgnoreTheLanguage puts back.
class TelemetryLogicTest : public QObject {
    Q_OBJECT
private slots:
    void realsAreWrittenInGeneralFormatWithPoint_data();
    void realsAreWrittenInGeneralFormatWithPoint();
    void realsIgnoreTheLanguage();
    void headersFollowTheLayout();
    void rowsKeepTheFileColumnOrder();
    void fileTextHasHeaderAndOneLinePerReport();
    void proposedNameStaysInTheDataFolder_data();
    void proposedNameStaysInTheDataFolder();
    void switchCommandCarriesPeriodInTenths_data();
    void switchCommandCarriesPeriodInTenths();
    void axesFollowRunningMinMaxAndNewestTime();
};

void TelemetryLogicTest::realsAreWrittenInGeneralFormatWithPoint_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("whole") << 24.0 << QByteArray("24");
    QTest::newRow("half") << 24.5 << QByteArray("24.5");
    QTest::newRow("negative whole") << -12.0 << QByteArray("-12");
    QTest::newRow("fraction") << 0.125 << QByteArray("0.125");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    // The sum is 0.30000000000000004 as a double. Fifteen significant digits round that to 0.3.
    QTest::newRow("decimal noise cut at 15 digits") << 0.1 + 0.2 << QByteArray("0.3");
    QTest::newRow("smallest plain") << 0.00001 << QByteArray("0.00001");
    // One power of ten below the row above, the text changes to an exponent, written with E and
    // without leading zeros.
    QTest::newRow("below plain range") << 0.000001 << QByteArray("1E-6");
    QTest::newRow("15 integer digits") << 123456789012345.0 << QByteArray("123456789012345");
    // Sixteen integer digits no longer fit in fifteen, so the last two, 56, are rounded to 6 and
    // the exponent form is used.
    QTest::newRow("16 integer digits") << 1234567890123456.0 << QByteArray("1.23456789012346E15");
    QTest::newRow("missing value") << -999.0 << QByteArray("-999");
}

void TelemetryLogicTest::realsAreWrittenInGeneralFormatWithPoint() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(CsvReal(value), text);
}

void TelemetryLogicTest::realsIgnoreTheLanguage() {
    // A default QLocale is a copy of the current default, kept so that it can be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray a = CsvReal(24.5), b = CsvReal(24.0);
    // Restored before the compares: QCOMPARE leaves the function when it fails, and German would
    // then stay the default for the tests that follow. German writes 24,5, so the point proves
    // that the locale is not used.
    QLocale::setDefault(before);
    QCOMPARE(a, QByteArray("24.5"));
    QCOMPARE(b, QByteArray("24"));
}

void TelemetryLogicTest::headersFollowTheLayout() {
    QCOMPARE(CsvHeaderLine(CsvLayout::Simple), QByteArray("TIME;DEVICE_TIME;TEMPERATURE\r\n"));
    QCOMPARE(CsvHeaderLine(CsvLayout::Advanced),
             QByteArray("TIME;DEVICE_TIME;T_AMBIENT;T_MAIN;T_HEATSINK;R_AMBIENT;R_MAIN;"
                        "R_HEATSINK\r\n"));
}

void TelemetryLogicTest::rowsKeepTheFileColumnOrder() {
    // Record order: ambient, heat sink, main; the file's: ambient, main, heat sink.
    const TelemetryRecord r{1200, 22.5, 31.0, 25.0, 101.5, 102.0, 103.25};
    const CsvReport report{QTime(7, 5, 9), r};
    // The simple layout takes just the main temperature, the record's fourth field.
    QCOMPARE(CsvRowLine(CsvLayout::Simple, report), QByteArray("07:05:09;1200;25\r\n"));
    QCOMPARE(CsvRowLine(CsvLayout::Advanced, report),
             QByteArray("07:05:09;1200;22.5;25;31;101.5;103.25;102\r\n"));
}

void TelemetryLogicTest::fileTextHasHeaderAndOneLinePerReport() {
    CsvTables tables;
    QVERIFY(tables.Empty());
    // Arrival times run 23:59:58, :59, :58. The third row is earlier than the second yet has to
    // stay third: rows are kept as they came, neither sorted nor merged.
    for (int i = 0; i < 3; ++i)
        tables.Append(QTime(23, 59, 58 + i % 2), {1000 + i, 0, 0, 24.0 + i / 2.0, 0, 0, 0});
    QCOMPARE(tables.FileText(CsvLayout::Simple),
             QByteArray("TIME;DEVICE_TIME;TEMPERATURE\r\n23:59:58;1000;24\r\n"
                        "23:59:59;1001;24.5\r\n23:59:58;1002;25\r\n"));
    // Four line ends: the header's and one for each of the three rows.
    QCOMPARE(tables.FileText(CsvLayout::Advanced).count("\r\n"), 4);
    tables.Clear();
    QVERIFY(tables.Empty());
    QCOMPARE(tables.FileText(CsvLayout::Simple), CsvHeaderLine(CsvLayout::Simple));
}

void TelemetryLogicTest::proposedNameStaysInTheDataFolder_data() {
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "QM7350 FW 2.14"
                           << "QM7350 FW 2.14 2026-12-14 17-05-00.csv";
    QTest::newRow("separators and control characters") << "a/b\nc"
                                                       << "a_b_c 2026-12-14 17-05-00.csv";
    // The first dot becomes an underscore, as it would hide the file. Later dots stay, as they are
    // harmless once both backslashes are replaced.
    QTest::newRow("backslash and parent folder") << "..\\..\\x"
                                                 << "_._.._x 2026-12-14 17-05-00.csv";
    // What FAT and NTFS refuse, and a leading dot (a hidden file); the rest is kept.
    QTest::newRow("characters a USB stick refuses")
        << "../../escape/QM:7350*?\"<>|"
        << "_._.._escape_QM_7350______ 2026-12-14 17-05-00.csv";
    QTest::newRow("hidden") << ".QM7350"
                            << "_QM7350 2026-12-14 17-05-00.csv";
    QTest::newRow("delete character") << "QM\x7f"
                                      << "QM_ 2026-12-14 17-05-00.csv";
    QTest::newRow("dots, brackets and others kept")
        << "QM 7350 v2.14 (lab #3) [A], 50% & ±0.1°C"
        << "QM 7350 v2.14 (lab #3) [A], 50% & ±0.1°C 2026-12-14 17-05-00.csv";
    // With its slashes replaced, an absolute path is an ordinary name inside the data folder.
    QTest::newRow("leading slash") << "/etc/passwd"
                                   << "_etc_passwd 2026-12-14 17-05-00.csv";
    // One file name holds at most 255 bytes: a long identity loses its end.
    QTest::newRow("1000 characters")
        << QString(1000, u'x') << QString(231, u'x') + " 2026-12-14 17-05-00.csv";
    // The time and the extension take 24 bytes, leaving 231 of 255 for the identity. At two bytes
    // each, 115 characters fill 230, and the odd byte stays unused.
    QTest::newRow("1000 two-byte characters")
        << QString(1000, u'Ж') << QString(115, u'Ж') + " 2026-12-14 17-05-00.csv";
    // The limit is in bytes of UTF-8 but the string is in UTF-16. 57 faces take 228 of the 231
    // bytes; a cut inside the next one would leave half a pair.
    const QString face = QStringLiteral("\U0001F600"); // four bytes, two UTF-16 units
    QTest::newRow("no pair cut in half")
        << face.repeated(100) << face.repeated(57) + " 2026-12-14 17-05-00.csv";
}

void TelemetryLogicTest::proposedNameStaysInTheDataFolder() {
    QFETCH(QString, identity);
    QFETCH(QString, fileName);
    const QString folder = QStringLiteral("/data/qm7350");
    // The time has no seconds, which are written as 00 all the same.
    const QString proposed =
        ProposedCsvFileName(folder, identity, QDateTime(QDate(2026, 12, 14), QTime(17, 5)));
    QCOMPARE(proposed, folder + u'/' + fileName);
    // The path is resolved first, so an identity that climbed out of the folder would show here.
    QCOMPARE(QFileInfo(proposed).absolutePath(), folder);
    QVERIFY(QFileInfo(proposed).fileName().toUtf8().size() <= 255);
}

void TelemetryLogicTest::switchCommandCarriesPeriodInTenths_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<double>("period");
    QTest::addColumn<QString>("command");
    QTest::newRow("on 2.5 s") << true << 2.5 << "02 1 25";
    // Off carries the period too: the command has the same three fields in both directions.
    QTest::newRow("off 2.5 s") << false << 2.5 << "02 0 25";
    QTest::newRow("shortest") << true << 1.0 << "02 1 10";
    QTest::newRow("longest") << true << 25.5 << "02 1 255";
    // 2.3 has no exact binary form. Cutting a product just under 23 to an integer would send 22,
    // so the tenths have to be rounded.
    QTest::newRow("tenths without rounding error") << true << 2.3 << "02 1 23";
}

void TelemetryLogicTest::switchCommandCarriesPeriodInTenths() {
    QFETCH(bool, on);
    QFETCH(double, period);
    QFETCH(QString, command);
    QCOMPARE(TelemetrySwitchCommand(on, period), command);
    // Every value the period field can show maps to its own tenths.
    for (int tenths = 10; tenths <= 255; ++tenths)
        QCOMPARE(TelemetrySwitchCommand(true, tenths / 10.0),
                 QStringLiteral("02 1 %1").arg(tenths));
}

void TelemetryLogicTest::axesFollowRunningMinMaxAndNewestTime() {
    RunningMinMax values;
    // Without values there is no minimum or maximum to follow, and a fixed range of 0 to 50 is
    // used.
    QCOMPARE(TemperatureAxis(values), (AxisRange{0.0, 50.0}));
    values.Add(25.3);
    // A single value has no height of its own: the margin of 2 degrees on both sides gives 23.3 to
    // 27.3, never an empty range.
    const AxisRange first = TemperatureAxis(values);
    QCOMPARE(first.lower, 23.3);
    QCOMPARE(first.upper, 27.3);
    // The axis starts at the first time and ends 100 seconds after the newest, which leaves room
    // for the curve to grow.
    QCOMPARE(TimeAxis(1000, 1000), (AxisRange{1000, 1100}));
    values.Add(30.0);
    values.Add(-5.0);
    values.Add(10.0);
    // Minimum -5 and maximum 30 with the margin of 2. The 10.0 added last lies between them and
    // moves neither end.
    QCOMPARE(TemperatureAxis(values), (AxisRange{-7.0, 32.0}));
    values.Clear();
    QVERIFY(values.Empty());
    QCOMPARE(TimeAxis(1000, 5000), (AxisRange{1000, 5100}));
}

QTEST_GUILESS_MAIN(TelemetryLogicTest)
#include "tst_TelemetryLogic.moc"
