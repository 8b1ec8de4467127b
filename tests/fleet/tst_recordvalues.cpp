// The one vocabulary of record values: each table's names, the status strip's
// own location list beside the canonical one, and the bounded lookup.
#include "recordvalues.h"

#include <QtTest>

using namespace RecordValues;

class TestRecordValues : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void levelColours();
};

void TestRecordValues::names_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    const QStringList &sources = LocationSource::names();
    const QStringList &strip = LocationSource::statusStripNames();
    QTest::newRow("source 0") << valueName(sources, LocationSource::Mocap) << "MOCAP";
    QTest::newRow("source 6") << valueName(sources, LocationSource::Uwb) << "UWB";
    QTest::newRow("source 7") << valueName(sources, 7) << "OPTICAL_FLOW";
    QTest::newRow("source 9") << valueName(sources, 9) << "UNKNOW";
    QTest::newRow("source 10") << valueName(sources, 10) << "10";
    QTest::newRow("source 255") << valueName(sources, 255) << "255";
    // The strip counts on past UWB with VINS: the same values name other sources there.
    QTest::newRow("strip source 6") << valueName(strip, 6) << "UWB";
    QTest::newRow("strip source 7") << valueName(strip, 7) << "VINS";
    QTest::newRow("strip source 9") << valueName(strip, 9) << "VIOBOT";
    QTest::newRow("strip source 10") << valueName(strip, 10) << "UNKNOW";
    QTest::newRow("strip source 11") << valueName(strip, 11) << "11";
    QTest::newRow("gps 0") << valueName(GpsFix::names(), GpsFix::NoGps) << "GPS_FIX_TYPE_NO_GPS";
    QTest::newRow("gps 8") << valueName(GpsFix::names(), GpsFix::Ppp) << "GPS_FIX_TYPE_PPP";
    QTest::newRow("gps 9") << valueName(GpsFix::names(), 9) << "9";
    QTest::newRow("control 3") << valueName(ControlState::names(), ControlState::LandControl) << "LAND_CONTROL";
    QTest::newRow("control 4") << valueName(ControlState::names(), 4) << "4";
    QTest::newRow("controller 3") << valueName(PosController::names(), PosController::Ne) << "NE";
    QTest::newRow("level 1") << valueName(TextLevel::names(), TextLevel::Warn) << "WARN";
    QTest::newRow("level 3") << valueName(TextLevel::names(), TextLevel::Fatal) << "FATAL";
    QTest::newRow("tracking 2") << valueName(TrackingMode::names(), TrackingMode::Mix) << "mix";
    QTest::newRow("tracking -1") << valueName(TrackingMode::names(), -1) << "-1";
    QTest::newRow("agent 5") << valueName(AgentCommand::names(), AgentCommand::UserMode1) << "User_Mode1";
    QTest::newRow("move 8") << valueName(MoveMode::names(), MoveMode::LatLonAlt) << "LAT_LON_ALT";
    QTest::newRow("move 9") << valueName(MoveMode::names(), 9) << "9";
    QTest::newRow("own fallback") << valueName(GpsFix::names(), 200, QStringLiteral("GPS_FIX_TYPE_UNKNOWN"))
                                  << "GPS_FIX_TYPE_UNKNOWN";
    QTest::newRow("own fallback unused") << valueName(GpsFix::names(), 3, QStringLiteral("x")) << "GPS_FIX_TYPE_3D_FIX";
}

void TestRecordValues::names()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestRecordValues::levelColours()
{
    QCOMPARE(TextLevel::color(TextLevel::Info), QColor(Qt::green));
    QCOMPARE(TextLevel::color(TextLevel::Warn), QColor(Qt::yellow));
    QCOMPARE(TextLevel::color(TextLevel::Error), QColor(255, 127, 80));
    QCOMPARE(TextLevel::color(TextLevel::Fatal), QColor(Qt::red));
    // An unknown level must not look harmless.
    QCOMPARE(TextLevel::color(4), QColor(255, 127, 80));
    QCOMPARE(TextLevel::color(-1), QColor(255, 127, 80));
}

QTEST_APPLESS_MAIN(TestRecordValues)
#include "tst_recordvalues.moc"
