// The virtual joystick and the video page: knob drags, keys and page wiring
// to the records they emit.

#include "ffmpegthread.h"
#include "ffmpegwidget.h"
#include "imageoperationwidget.h"
#include "imagewidget.h"
#include "inputevents.h"
#include "joystick.h"
#include "joystickmapping.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include <cmath>

namespace {

// Pi over two, the yaw rate the default limits give at full leftward deflection and the one Shift
// with an arrow key is expected to send.
constexpr double kHalfPi = 1.5707963267948966;

// Builds an expected ground record; Command_ID and position_ref keep UGVCommand's defaults, which
// sameUGV compares exactly, so the emitted record must carry those same defaults.
UGVCommand ugv(int mode, float vx, float vy, float turn)
{
    UGVCommand c;
    c.mode = uint8_t(mode);
    c.linear_vel = {vx, vy};
    c.angular_vel = turn;
    return c;
}

// Builds an expected air record; yaw rate and yaw rate mode default to zero and off, and
// position_ref keeps UAVCommand's default unless a caller sets it afterwards, as the Home record
// does.
UAVCommand uav(int agent, int moveMode, f32x3 velocity, float yawRate = 0, bool yawRateMode = false)
{
    UAVCommand c;
    c.Agent_CMD = uint8_t(agent);
    c.Move_mode = uint8_t(moveMode);
    c.velocity_ref = velocity;
    c.yaw_rate_ref = yawRate;
    c.Yaw_Rate_Mode = yawRateMode;
    return c;
}

// Absolute tolerance of 0.001, enough for expected speeds written to four decimals such as 2.3529.
bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Unlike sameUAV, this one also requires Command_ID and position_ref to be exactly equal.
bool sameUGV(const UGVCommand &a, const UGVCommand &b)
{
    return a.mode == b.mode && near(a.linear_vel[0], b.linear_vel[0]) && near(a.linear_vel[1], b.linear_vel[1])
           && near(a.angular_vel, b.angular_vel) && a.Command_ID == b.Command_ID && a.position_ref == b.position_ref;
}

// Compares everything but the command number, which the tests check apart.
bool sameUAV(const UAVCommand &a, const UAVCommand &b)
{
    // Each of the three axes must match within near() for both the velocity and the position
    // reference; one miss rejects the pair.
    for (size_t i = 0; i < 3; ++i)
        if (!near(a.velocity_ref[i], b.velocity_ref[i]) || !near(a.position_ref[i], b.position_ref[i]))
            return false;
    return a.Agent_CMD == b.Agent_CMD && a.Move_mode == b.Move_mode && near(a.yaw_rate_ref, b.yaw_rate_ref)
           && a.Yaw_Rate_Mode == b.Yaw_Rate_Mode;
}

// Keeps every emitted command in emission order, one vector per vehicle kind; attaching it to two
// joysticks merges both outputs into the same vectors.
struct Collected {
    std::vector<UAVCommand> uav;
    std::vector<UGVCommand> ugv;
    void attach(Joystick &j)
    {
        QObject::connect(&j, &Joystick::sendUAVCommand, [this](UAVCommand c) { uav.push_back(c); });
        QObject::connect(&j, &Joystick::sendUGVCommand, [this](UGVCommand c) { ugv.push_back(c); });
    }
};

// Calls the joystick's send through the meta-object system in place of its timer firing; QVERIFY
// only returns from tick, so the calling test carries on after a failure here.
void tick(Joystick &j)
{
    QVERIFY(QMetaObject::invokeMethod(&j, "send"));
}

}  // namespace

class TestJoystick : public QObject
{
    Q_OBJECT
private slots:
    void knobPosition_data();
    void knobPosition();
    void knobSpeedsStayWithinLimits();
    void knobDragToUGVRecords();
    void knobGrabNeedsAPressNearTheKnob();
    void rightDragDrivesVerticalAndYaw();
    void keysToUAVRecords();
    void keysToUGVRecords();
    void otherVehicleKindEmitsNothing();
    void twoJoysticksKeepTheirOwnState();
    void pageReemitsAndSwitchesModes();
    void pageJoystickRule();
    void pageOperations();
};

// Centre (50,50), radius 50: pointers within reach put the knob where they are, while farther ones
// are pulled back toward the centre, to 42 pixels on the right and 43 on the left, not to the full
// 50.
void TestJoystick::knobPosition_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("knob");
    QTest::newRow("inside") << QPoint(60, 30) << QPoint(60, 30);
    QTest::newRow("on the rim") << QPoint(100, 50) << QPoint(100, 50);
    QTest::newRow("far right") << QPoint(150, 50) << QPoint(92, 50);
    QTest::newRow("far left") << QPoint(-50, 50) << QPoint(7, 50);
}

void TestJoystick::knobPosition()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, knob);
    QCOMPARE(joystickmapping::knobPosition(QPoint(50, 50), pointer, 50), knob);
}

void TestJoystick::knobSpeedsStayWithinLimits()
{
    // With the default limits, 20 pixels up gives vx 2.3529 and 42 pixels right gives vy -4.9412,
    // both about 0.1176 m/s per pixel; right is negative vy, down is negative vz, and left is a
    // positive yaw rate.
    const joystickmapping::Limits limits;
    const auto at = [&](QPoint knob) { return joystickmapping::knobSpeeds({50, 50}, knob, 50, limits); };
    QVERIFY(near(at({50, 30}).vx, 2.3529f));
    QVERIFY(near(at({92, 50}).vy, -4.9412f));
    // 43 pixels left would be 5.059 m/s: held at the limit.
    QCOMPARE(at({7, 50}).vy, 5.0f);
    QCOMPARE(at({50, 0}).vx, 5.0f);
    QCOMPARE(at({50, 100}).vz, -5.0f);
    QCOMPARE(at({0, 50}).yawRate, float(kHalfPi));
}

void TestJoystick::knobDragToUGVRecords()
{
    // A joystick with no vehicle kind set emits ground records.
    Joystick j;
    j.setCenter({50, 50});
    Collected got;
    got.attach(j);
    tick(j);
    QVERIFY(got.ugv.empty());  // fresh: nothing until something moves

    // A press at the centre grabs the knob; moving 20 pixels up gives mode 1 and vx 2.3529, sent
    // once on the next tick.
    sendInput(&j, {press(50, 50), move(50, 30)});
    tick(j);
    tick(j);  // held still: nothing more
    QCOMPARE(got.ugv.size(), size_t(1));
    QVERIFY(sameUGV(got.ugv[0], ugv(1, 2.3529f, 0, 0)));

    // The pointer is 100 pixels left, so the knob stops 43 pixels left; that would be 5.059 m/s,
    // held to vy 5.
    sendInput(&j, {move(-50, 50)});
    tick(j);
    QVERIFY(sameUGV(got.ugv.back(), ugv(1, 0, 5.0f, 0)));

    // The release recentres the knob; the first tick then sends one mode-0 stop and the second
    // sends nothing, which makes three records in all.
    sendInput(&j, {release(-50, 50)});
    QCOMPARE(j.knobPos, QPoint(50, 50));
    tick(j);
    tick(j);
    QCOMPARE(got.ugv.size(), size_t(3));
    QVERIFY(sameUGV(got.ugv.back(), ugv(0, 0, 0, 0)));
    QVERIFY(got.uav.empty());
}

void TestJoystick::knobGrabNeedsAPressNearTheKnob()
{
    Joystick j;
    j.setCenter({50, 50});
    // A press 10 pixels right of the centre does not grab, and the move after it leaves the knob
    // where it was.
    sendInput(&j, {press(60, 50), move(60, 20)});
    QVERIFY(!j.dragging);
    QCOMPARE(j.knobPos, QPoint(50, 50));
    // After a release, a press 9 pixels right and 9 down does grab, and the knob jumps to the
    // pointer.
    sendInput(&j, {release(60, 20), press(59, 59)});
    QVERIFY(j.dragging);
    QCOMPARE(j.knobPos, QPoint(59, 59));
    // A middle press takes over: the knob stops following.
    sendInput(&j, {press(59, 59, Qt::MiddleButton), move(70, 70)});
    QCOMPARE(j.knobPos, QPoint(59, 59));
    sendInput(&j, {release(70, 70, Qt::MiddleButton)});
    // Releasing the middle button leaves no button held, and the knob is not recentred as a left
    // release would do.
    QCOMPARE(j.pressedButton, 0);
    QCOMPARE(j.knobPos, QPoint(59, 59));
}

void TestJoystick::rightDragDrivesVerticalAndYaw()
{
    Joystick j;
    j.setCenter({50, 50});
    // Kind 0 selects air records; a yaw limit of 0 makes any yaw deflection give a yaw rate of 0.
    j.vehicleKind = 0;
    j.maxYawRate = 0;
    Collected got;
    got.attach(j);
    // The pointer is 20 up and 20 left: the upward part gives vz 2.3529, the same scale as vx in a
    // left drag.
    sendInput(&j, {press(50, 50, Qt::RightButton), move(30, 30)});
    tick(j);
    QCOMPARE(got.uav.size(), size_t(1));
    // Right drag: vertical speed and yaw rate (0 here), yaw rate mode on.
    QVERIFY(sameUAV(got.uav[0], uav(4, 4, {0, 0, 2.3529f}, 0, true)));
}

void TestJoystick::keysToUAVRecords()
{
    Joystick j;
    j.vehicleKind = 0;
    Collected got;
    got.attach(j);
    const float v = 5.0f;
    const float yaw = float(kHalfPi);
    struct Step {
        QEvent::Type type;
        int key;
        bool autoRepeat;
        int records;  // records emitted so far
    };
    // Auto-repeated events and Shift on its own, pressed or released, add no record; each other
    // step adds exactly one.
    const std::vector<Step> steps = {
        {QEvent::KeyPress, Qt::Key_Up, false, 1},
        {QEvent::KeyPress, Qt::Key_Up, true, 1},
        {QEvent::KeyPress, Qt::Key_Shift, false, 1},
        {QEvent::KeyPress, Qt::Key_Left, false, 2},
        {QEvent::KeyRelease, Qt::Key_Left, true, 2},
        {QEvent::KeyRelease, Qt::Key_Shift, false, 2},
        {QEvent::KeyPress, Qt::Key_Down, false, 3},
        {QEvent::KeyRelease, Qt::Key_Up, false, 4},
        {QEvent::KeyRelease, Qt::Key_Down, false, 5},
        {QEvent::KeyRelease, Qt::Key_Left, false, 6},
        {QEvent::KeyPress, Qt::Key_Home, false, 7},
        {QEvent::KeyPress, Qt::Key_Up, false, 8},
        {QEvent::KeyRelease, Qt::Key_Up, false, 9},
    };
    for (const Step &s : steps) {
        sendKey(&j, s.type, s.key, s.autoRepeat);
        QCOMPARE(int(got.uav.size()), s.records);
    }
    // Home is agent command 1 with move mode 0 and a position reference of (0,0,1); a stop is
    // agent command 2 with move mode 4 and zero velocity.
    UAVCommand home = uav(1, 0, {0, 0, 0});
    home.position_ref = {0, 0, 1};
    const UAVCommand stop = uav(2, 4, {0, 0, 0});
    const std::vector<UAVCommand> expected = {
        uav(4, 4, {v, 0, 0}),             // up
        uav(4, 4, {0, 0, v}, yaw, true),  // shift + up + left
        stop,                             // up + down + left
        uav(4, 4, {-v, v, 0}),            // down + left
        uav(4, 4, {0, v, 0}),             // left
        stop,                             // nothing held
        home,
        stop,                             // home + up
        stop,                             // releasing an arrow clears Home too
    };
    // Command_ID counts from 1 in emission order, with stops and Home counted too.
    for (size_t i = 0; i < expected.size(); ++i) {
        QVERIFY2(sameUAV(got.uav[i], expected[i]), qPrintable(QString::number(i)));
        QCOMPARE(got.uav[i].Command_ID, uint32_t(i + 1));
    }
    // Once every key is released, no key bit is left, and the counter equals the nine records
    // sent.
    QCOMPARE(j.keyState, 0);
    QCOMPARE(j.commandCount, 9);

    // Focus loss with a held key stops once.
    sendKey(&j, QEvent::KeyPress, Qt::Key_Right);
    // The first focus-out stops the held Right; the second finds nothing held and adds nothing, so
    // the total is 9 + press + stop = 11.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&j, &out);
    QApplication::sendEvent(&j, &out);
    QCOMPARE(got.uav.size(), size_t(11));
    QVERIFY(sameUAV(got.uav.back(), stop));

    // A zero yaw limit leaves the yaw rate mode off.
    j.maxYawRate = 0;
    // Shift then Left with a zero limit sends no velocity and a zero yaw rate with the mode off,
    // unlike the pi/2 with the mode on in the earlier Shift step.
    sendKey(&j, QEvent::KeyPress, Qt::Key_Shift);
    sendKey(&j, QEvent::KeyPress, Qt::Key_Left);
    QVERIFY(sameUAV(got.uav.back(), uav(4, 4, {0, 0, 0}, 0, false)));
}

void TestJoystick::keysToUGVRecords()
{
    Joystick j;
    Collected got;
    got.attach(j);
    struct Step {
        QEvent::Type type;
        int key;
        UGVCommand expected;
    };
    // With Shift held, Down stays linear (vx -5), while the sideways Right, still held, becomes a
    // turn of -pi/2 and drops its vy; releasing the last key sends mode 0, and Home sends mode 3.
    const std::vector<Step> steps = {
        {QEvent::KeyPress, Qt::Key_Up, ugv(1, 5, 0, 0)},
        {QEvent::KeyPress, Qt::Key_Right, ugv(1, 5, -5, 0)},
        {QEvent::KeyRelease, Qt::Key_Up, ugv(1, 0, -5, 0)},
        {QEvent::KeyPress, Qt::Key_Shift, ugv(1, 0, -5, 0)},
        {QEvent::KeyPress, Qt::Key_Down, ugv(1, -5, 0, -float(kHalfPi))},
        {QEvent::KeyRelease, Qt::Key_Down, ugv(1, 0, 0, -float(kHalfPi))},
        {QEvent::KeyRelease, Qt::Key_Right, ugv(0, 0, 0, 0)},
        {QEvent::KeyPress, Qt::Key_Home, ugv(3, 0, 0, 0)},
    };
    for (const Step &s : steps) {
        sendKey(&j, s.type, s.key);
        // The emptiness check keeps back() valid on the first step; for the Shift step, back() is
        // still the record from the step before.
        QVERIFY(!got.ugv.empty());
        QVERIFY2(sameUGV(got.ugv.back(), s.expected), qPrintable(QString::number(got.ugv.size())));
    }
    QCOMPARE(got.ugv.size(), size_t(7));  // Shift alone sends nothing
}

void TestJoystick::otherVehicleKindEmitsNothing()
{
    Joystick j;
    j.setCenter({50, 50});
    // Kind 2 is neither air nor ground here: neither a knob drag nor a key emits anything.
    j.vehicleKind = 2;
    Collected got;
    got.attach(j);
    sendInput(&j, {press(50, 50), move(50, 20)});
    tick(j);
    sendKey(&j, QEvent::KeyPress, Qt::Key_Up);
    QVERIFY(got.uav.empty() && got.ugv.empty());
}

void TestJoystick::twoJoysticksKeepTheirOwnState()
{
    Joystick a, b;
    a.setCenter({50, 50});
    // The two joysticks get different centres so that each one's knob state can be told apart.
    b.setCenter({51, 51});
    Collected got;
    got.attach(a);
    got.attach(b);
    sendInput(&a, {press(50, 50), move(50, 20)});
    // Three ticks each: a sends its deflection once, and b, at rest, sends nothing, not even a
    // stop.
    for (int i = 0; i < 3; ++i) {
        tick(a);
        tick(b);
    }
    // One move from the deflected joystick, no stops from the resting one.
    QCOMPARE(got.ugv.size(), size_t(1));
    QCOMPARE(got.ugv[0].mode, uint8_t(1));

    sendKey(&a, QEvent::KeyPress, Qt::Key_Up);
    sendKey(&b, QEvent::KeyPress, Qt::Key_Up);
    // One key press on each joystick adds one record apiece to the shared collector, giving 3.
    QCOMPARE(got.ugv.size(), size_t(3));
}

void TestJoystick::pageReemitsAndSwitchesModes()
{
    ImageWidget page;
    page.resize(795, 536);
    std::vector<GimbalControl> gimbal;
    std::vector<WindowPosition> positions;
    std::vector<UAVCommand> uavs;
    std::vector<UGVCommand> ugvs;
    connect(&page, &ImageWidget::sendGimbalControl, [&](GimbalControl c) { gimbal.push_back(c); });
    connect(&page, &ImageWidget::sendWindowPosition, [&](WindowPosition p) { positions.push_back(p); });
    connect(&page, &ImageWidget::sendUAVCommand, [&](UAVCommand c) { uavs.push_back(c); });
    connect(&page, &ImageWidget::sendUGVCommand, [&](UGVCommand c) { ugvs.push_back(c); });
    QVERIFY(page.pushButtonNull()->isChecked());

    // Each button click puts the overlay in the paired mode; Null is clicked twice in a row so
    // that a repeated switch to 0 is exercised.
    const std::vector<std::pair<QPushButton *, int>> clicks = {
        {page.pushButtonManual(), 3}, {page.pushButtonNull(), 0}, {page.pushButtonNull(), 0},
        {page.pushButtonClick(), 2}, {page.pushButtonBoxSelection(), 1}};
    for (const auto &[button, mode] : clicks) {
        button->click();
        QCOMPARE(page.imageOperationWidget()->operationMode(), mode);
    }
    // Only leaving manual mode (3) for 0 emits a gimbal record, mode 2; the repeated Null click
    // and the later switches to 2 and 1 add none.
    QCOMPARE(gimbal.size(), size_t(1));
    QCOMPARE(gimbal[0].mode, uint8_t(2));

    page.imageOperationWidget()->resize(640, 480);
    page.imageOperationWidget()->setImageSize(1280, 720);
    // The last click left box mode (1), so this drag gives one mode-1 window position.
    sendInput(page.imageOperationWidget(), {press(100, 100), move(300, 200), release(300, 200)});
    QCOMPARE(positions.size(), size_t(1));
    QCOMPARE(positions[0].mode, uint8_t(1));

    // The page's joystick drives a UAV until told otherwise.
    sendKey(page.joystickWidget(), QEvent::KeyPress, Qt::Key_Up);
    QCOMPARE(uavs.size(), size_t(1));
    // Once switched to a ground vehicle with a 2 m/s limit, releasing Up sends a ground stop and
    // pressing it again sends vx 2 instead of 5.
    page.setJoystickVehicleKind(1);
    page.setJoystickMaxVx(2.0);
    sendKey(page.joystickWidget(), QEvent::KeyRelease, Qt::Key_Up);
    sendKey(page.joystickWidget(), QEvent::KeyPress, Qt::Key_Up);
    QCOMPARE(ugvs.size(), size_t(2));
    QVERIFY(sameUGV(ugvs.back(), ugv(1, 2, 0, 0)));
}

void TestJoystick::pageJoystickRule()
{
    ImageWidget page;
    page.resize(795, 536);
    Joystick *joystick = page.joystickWidget();
    QCheckBox showBox;
    showBox.setCheckable(true);
    // The old-style connection sends each checkbox click to the page's isShowJoystick slot, which
    // acts as the show toggle.
    connect(&showBox, SIGNAL(clicked()), &page, SLOT(isShowJoystick()));

    showBox.click();  // wanted, but the page is not shown
    QVERIFY(!joystick->isVisible());
    page.show();
    QVERIFY(joystick->isVisible());
    const int overlayHeight = page.imageOperationWidget()->height();
    // The joystick sits as a 100 x 100 square at the overlay's bottom-left, in screen coordinates;
    // QTRY_COMPARE processes events until the geometry matches or times out.
    QTRY_COMPARE(joystick->geometry(), QRect(page.mapToGlobal(QPoint(0, overlayHeight - 100)), QSize(100, 100)));

    // Moving the page must take the joystick along to the new screen position.
    page.move(page.pos() + QPoint(37, 21));
    QTRY_COMPARE(joystick->geometry(), QRect(page.mapToGlobal(QPoint(0, overlayHeight - 100)), QSize(100, 100)));

    // Inactive video hides the joystick even though it is wanted and the page is shown.
    page.setFFmpegActive(false);
    QVERIFY(!joystick->isVisible());
    page.setFFmpegActive(true);
    QVERIFY(joystick->isVisible());
    page.hide();
    QVERIFY(!joystick->isVisible());
    page.show();
    // A second click withdraws the wish, so the joystick stays hidden on a shown page.
    showBox.click();
    QVERIFY(!joystick->isVisible());
}

void TestJoystick::pageOperations()
{
    ImageWidget page;
    page.show();
    // The record checkbox stays hidden until updateButtonBar runs, and hides again once the
    // overlay itself is hidden.
    QVERIFY(page.recordVideoCheckBox()->isHidden());
    page.updateButtonBar();
    QVERIFY(!page.recordVideoCheckBox()->isHidden());
    page.imageOperationWidget()->hide();
    page.updateButtonBar();
    QVERIFY(page.recordVideoCheckBox()->isHidden());

    // An empty path must not start the player's thread.
    page.openVideo(QString());
    QVERIFY(!page.playWidget()->thread()->isRunning());

    QWidget panel;
    // An added panel is reparented into the overlay and made visible there.
    page.addOverlayWidget(&panel);
    QCOMPARE(panel.parentWidget(), page.imageOperationWidget());
    QVERIFY(panel.isVisibleTo(page.imageOperationWidget()));
    panel.setParent(nullptr);

    // The button texts and the object name are fixed strings the page sets.
    QCOMPARE(page.playImageBtn()->text(), QStringLiteral(" 播放"));
    QCOMPARE(page.pushButtonManual()->text(), QStringLiteral("手动控制"));
    QCOMPARE(page.objectName(), QStringLiteral("ImageWidget"));
}

// Needs a full QApplication because the tests build widgets and send them events.
QTEST_MAIN(TestJoystick)
#include "tst_joystick.moc"
