/*
 * Table-driven Qt tests for the builders of gimbal service commands and gimbal parameter commands.
 * Each _data slot lists rows of a vehicle key, the inputs and the expected refusal text. The
 * matching test slot fetches a row, builds the command for vehicleOf(key) and checks the refusal.
 * Only when no refusal is expected does it compare the built record with one made from the row.
 */
#include "gimbalcommands.h"
#include "panelfixtures.h"

#include <QtTest>

class TestGimbalCommands : public QObject
{
    Q_OBJECT
private slots:
    void services_data();
    void services();
    void params_data();
    void params();
};

void TestGimbalCommands::services_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<int>("service");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("error");
    // services() casts the service column straight to GimbalServiceKind and, for the expected
    // record, to uint8_t, so the kind's number must be sent unchanged (2 in both places for the
    // 录像模式 rows).
    QTest::newRow("搜索模式 ticked") << 1 << 1 << true << "";
    QTest::newRow("录像模式 ticked") << 1 << 2 << true << "";
    QTest::newRow("录像模式 cleared") << 1 << 2 << false << "";
    QTest::newRow("跟踪模式 cleared") << 4 << 3 << false << "";
    // A negative key is a UGV here, and its refusal is expected to name it UGV1.
    QTest::newRow("UGV has no gimbal service") << -1 << 1 << true << "UGV1";
    QTest::newRow("no vehicle") << 0 << 2 << true << "请先选择车辆";
}

void TestGimbalCommands::services()
{
    QFETCH(int, vehicle);
    QFETCH(int, service);
    QFETCH(bool, enable);
    QFETCH(QString, error);
    const auto built = gimbalServiceCommand(vehicleOf(vehicle), static_cast<GimbalServiceKind>(service), enable);
    CHECK_REFUSAL(built, error);
    if (error.isEmpty()) COMPARE_RECORDS(built.value, (GimbalService{static_cast<uint8_t>(service), enable}));
}

void TestGimbalCommands::params_data()
{
    QTest::addColumn<int>("vehicle");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("sentName");
    QTest::addColumn<double>("sentValue");
    QTest::newRow("listed name") << 1 << "gimbal_kp" << "0.35" << "" << "gimbal_kp" << 0.35;
    // The value text is parsed as a number, so 1e2 must come out as 100.0; a name that is not
    // listed still passes through as typed.
    QTest::newRow("typed name, exponent") << 1 << "my_gain" << "1e2" << "" << "my_gain" << 100.0;
    QTest::newRow("negative value") << 1 << "x_velocity_bias" << "-0.125" << "" << "x_velocity_bias" << -0.125;
    // sentName and sentValue are read only when error is empty, so refused rows leave them empty
    // and zero. A name of only spaces is refused like an empty one.
    QTest::newRow("empty name") << 1 << "  " << "1" << "参数名" << "" << 0.0;
    QTest::newRow("empty value") << 1 << "gimbal_kd" << "" << "参数值" << "" << 0.0;
    QTest::newRow("value out of range") << 1 << "gimbal_kd" << "1e4" << "参数值" << "" << 0.0;
    QTest::newRow("UGV") << -2 << "gimbal_kd" << "1" << "UGV2" << "" << 0.0;
}

void TestGimbalCommands::params()
{
    QFETCH(int, vehicle);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, error);
    QFETCH(QString, sentName);
    QFETCH(double, sentValue);
    const auto built = gimbalParamCommand(vehicleOf(vehicle), name, value);
    CHECK_REFUSAL(built, error);
    if (error.isEmpty()) COMPARE_RECORDS(built.value, (GimbalParamSet{sentName.toStdString(), sentValue}));
}

QTEST_GUILESS_MAIN(TestGimbalCommands)
#include "tst_gimbalcommands.moc"
