/*
 * Tests the ground vehicle panel: mapping a mode's combo text to a mode number and that number to
 * the set of fields it shows, building a drive command from six typed fields, and the stop and
 * test buttons. Each row gives a vehicle key, the inputs and either a refusal text or the expected
 * UGVCommand, and only accepted rows are compared.
 */
#include "panelfixtures.h"
#include "ugvcommands.h"

#include <QtTest>

// Registers UGVCommand so it can be a QTest data column.
Q_DECLARE_METATYPE(UGVCommand)

class TestUGVCommands : public QObject
{
    Q_OBJECT
private slots:
    void modes_data();
    void modes();
    void drive_data();
    void drive();
    void buttons_data();
    void buttons();
};

void TestUGVCommands::modes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("shown");
    // shown is a bitmask of UGVField flags; Hold and Test show no fields.
    QTest::newRow("Hold") << "Hold" << 0 << 0;
    QTest::newRow("Direct_Control_BODY") << "Direct_Control_BODY" << 1
                                         << (UGVField::LinearVx | UGVField::LinearVy | UGVField::AngularVel);
    QTest::newRow("Direct_Control_ENU") << "Direct_Control_ENU" << 2 << (UGVField::LinearVx | UGVField::LinearVy | UGVField::Yaw);
    QTest::newRow("Point_Control") << "Point_Control" << 3 << (UGVField::PositionX | UGVField::PositionY | UGVField::Yaw);
    QTest::newRow("Path_Control") << "Path_Control" << 4 << (UGVField::PositionX | UGVField::PositionY | UGVField::Yaw);
    QTest::newRow("Test") << "Test" << 5 << 0;
    // Text matching is exact, so lower-case or empty text gives -1 and no fields.
    QTest::newRow("case matters") << "point_control" << -1 << 0;
    QTest::newRow("empty combo") << "" << -1 << 0;
}

void TestUGVCommands::modes()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, shown);
    QCOMPARE(ugvModeOfText(text), mode);
    QCOMPARE(ugvModeFields(mode), shown);
}

void TestUGVCommands::drive_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<QString>("modeText");
    // position x, position y, yaw (deg), linear vx, linear vy, angular velocity
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<UGVCommand>("expected");

    UGVCommand c;
    c.mode = 1;
    c.linear_vel = {0.5f, -0.25f};
    c.angular_vel = 0.3f;
    // Direct_Control_BODY passes the angular rate through as typed, with no degree conversion, and
    // fills linear_vel from vx and vy.
    QTest::newRow("Direct_Control_BODY, angular rate as typed")
        << -1 << "Direct_Control_BODY" << QStringList{"", "", "", "0.5", "-0.25", "0.3"} << "" << c;
    c = UGVCommand{};
    // In Direct_Control_ENU the yaw of 90 degrees becomes radians; the position fields it hides
    // still carry 7 and 8, while the hidden "bad" angular rate is not refused and angular_vel
    // stays 0.
    c.mode = 2;
    c.linear_vel = {1, 2};
    c.yaw_ref = static_cast<float>(90 / 57.29577951308232);
    c.position_ref = {7, 8};  // typed earlier into fields this mode hides
    QTest::newRow("Direct_Control_ENU keeps hidden values")
        << -1 << "Direct_Control_ENU" << QStringList{"7", "8", "90", "1", "2", "bad"} << "" << c;
    c = UGVCommand{};
    c.mode = 3;
    c.position_ref = {10, -5};
    c.yaw_ref = static_cast<float>(-30 / 57.29577951308232);
    QTest::newRow("Point_Control") << -2 << "Point_Control" << QStringList{"10", "-5", "-30", "", "", ""} << ""
                                   << c;
    // Path_Control reads the same fields as Point_Control and differs only in mode 4.
    c.mode = 4;
    QTest::newRow("Path_Control") << -2 << "Path_Control" << QStringList{"10", "-5", "-30", "", "", ""} << ""
                                  << c;

    const UGVCommand no;
    // Only fields the mode shows are required: an empty yaw in Point_Control or a garbled vx in
    // Direct_Control_BODY is refused by field name, and -1000 rad/s is outside the angular rate's
    // range.
    QTest::newRow("empty shown yaw") << -1 << "Point_Control" << QStringList{"1", "2", "", "", "", ""}
                                     << "yaw_ref [deg]" << no;
    QTest::newRow("garbled shown velocity") << -1 << "Direct_Control_BODY"
                                            << QStringList{"", "", "", "x", "1", "1"} << "linear_vel_vx [m/s]"
                                            << no;
    QTest::newRow("out of range") << -1 << "Direct_Control_BODY" << QStringList{"", "", "", "1", "1", "-1000"}
                                  << "angular_vel [rad/s]" << no;
    // An unknown mode text is refused with the text itself in the refusal, even though every field
    // holds a number.
    QTest::newRow("unknown mode text") << -1 << "Spin" << QStringList{"1", "2", "3", "4", "5", "6"} << "Spin"
                                       << no;
    QTest::newRow("UAV current") << 1 << "Point_Control" << QStringList{"1", "2", "3", "", "", ""} << "UAV1"
                                 << no;
    QTest::newRow("no vehicle") << 0 << "Point_Control" << QStringList{"1", "2", "3", "", "", ""}
                                << "请先选择车辆" << no;
}

void TestUGVCommands::drive()
{
    QFETCH(int, vehicle);
    QFETCH(QString, modeText);
    QFETCH(QStringList, typed);
    QFETCH(QString, error);
    QFETCH(UGVCommand, expected);
    const UGVFields fields{typed[0], typed[1], typed[2], typed[3], typed[4], typed[5]};
    const Built<UGVCommand> built = ugvDriveCommand(vehicleOf(vehicle), modeText, fields);
    CHECK_REFUSAL(built, error);
    if (error.isEmpty()) COMPARE_RECORDS(built.value, expected);
}

void TestUGVCommands::buttons_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error");
    QTest::newRow("停止") << -1 << int(RecordValues::UgvMode::Hold) << "";
    QTest::newRow("测试：走圆") << -3 << int(RecordValues::UgvMode::Test) << "";
    QTest::newRow("停止 refused for a UAV") << 1 << int(RecordValues::UgvMode::Hold) << "UAV1";
    QTest::newRow("no vehicle") << 0 << int(RecordValues::UgvMode::Test) << "请先选择车辆";
}

void TestUGVCommands::buttons()
{
    QFETCH(int, vehicle);
    QFETCH(int, mode);
    QFETCH(QString, error);
    // The mode column is cast to the enum the builder takes; an accepted button is expected to
    // yield a default command with only mode set.
    const Built<UGVCommand> built = ugvButtonCommand(vehicleOf(vehicle), static_cast<RecordValues::UgvMode::Value>(mode));
    CHECK_REFUSAL(built, error);
    if (!error.isEmpty()) return;
    UGVCommand expected;
    expected.mode = static_cast<uint8_t>(mode);
    COMPARE_RECORDS(built.value, expected);
}

QTEST_GUILESS_MAIN(TestUGVCommands)
#include "tst_ugvcommands.moc"
