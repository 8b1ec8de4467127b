// The FFmpeg overlay and the GStreamer selection label: tables of mouse input
// to the records they emit.

#include "frameselectionlabel.h"
#include "imageoperationwidget.h"
#include "inputevents.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Builds an expected window position; the geometry fields are narrowed to int16 as the record
// holds them.
WindowPosition wp(int mode, int x, int y, int w, int h, int px, int py, int track)
{
    WindowPosition p;
    p.mode = uint8_t(mode);
    p.x = int16_t(x);
    p.y = int16_t(y);
    p.width = int16_t(w);
    p.height = int16_t(h);
    p.point_x = int16_t(px);
    p.point_y = int16_t(py);
    p.track_id = track;
    return p;
}

// A manual gimbal command: rates are roll, pitch, yaw as the record holds them.
GimbalControl drive(float roll, float pitch, float yaw, int zoom = 0)
{
    GimbalControl c;
    c.mode = 1;
    c.roll_mode = c.pitch_mode = c.yaw_mode = 1;
    c.rates = {roll, pitch, yaw};
    // Zoom defaults to 0; the rows expect 1 with a stop, 2 for zooming out and 3 for zooming in.
    c.zoom = uint8_t(zoom);
    return c;
}

// The record expected when manual control ends: mode 2 with every other field left at its default.
GimbalControl endManual()
{
    GimbalControl c;
    c.mode = 2;
    return c;
}

// Rates are compared within 1e-4; a copy of a given b's rates is then compared with ==, so every
// other field must match exactly without being listed here.
bool sameGimbal(const GimbalControl &a, const GimbalControl &b)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.rates[size_t(i)] - b.rates[size_t(i)]) > 1e-4f)
            return false;
    GimbalControl x = a;
    x.rates = b.rates;
    return x == b;
}

// Textual forms used only in failure messages, to show what was emitted against what was expected.
QString describe(const WindowPosition &p)
{
    return QStringLiteral("wp(%1, %2,%3 %4x%5 point %6,%7 track %8)")
        .arg(p.mode).arg(p.x).arg(p.y).arg(p.width).arg(p.height).arg(p.point_x).arg(p.point_y).arg(p.track_id);
}

QString describe(const GimbalControl &c)
{
    return QStringLiteral("gc(mode %1 axes %2%3%4 rates %5,%6,%7 zoom %8)")
        .arg(c.mode).arg(c.roll_mode).arg(c.pitch_mode).arg(c.yaw_mode)
        .arg(double(c.rates[0])).arg(double(c.rates[1])).arg(double(c.rates[2])).arg(c.zoom);
}

template <class T> QString describe(const std::vector<T> &list)
{
    QStringList parts;
    for (const T &r : list)
        parts << describe(r);
    return parts.join(", ");
}

// Box 9 lies inside box 7; their centres are (300,205) and (200,200), which are the points the
// click rows expect.
MultiDetectionInfo twoBoxes()
{
    MultiDetectionInfo info;
    // left, top, bottom, right, track
    info.boxes = {{0, 0, 400, 400, 7}, {250, 150, 260, 350, 9}};
    info.box_count = 2;
    return info;
}

// One table row: the widget size, the frame size, the mode, any detection boxes, the input to
// replay, and the exact records and screenshot count expected.
struct Case {
    const char *name;
    QSize overlay;
    QSize frame;
    int mode;
    MultiDetectionInfo boxes;
    std::vector<InputEvent> events;
    std::vector<WindowPosition> positions;
    std::vector<GimbalControl> controls;
    int screenshots;
};

// The FFmpeg overlay, 640 x 480 over a 1280 x 720 frame: bars of 60 above and
// below, two frame pixels per overlay pixel.
const std::vector<Case> &overlayCases()
{
    // The box (100,100)-(300,200) becomes frame x 200, y (100-60)*2 = 80, 400 x 200, and the drag
    // up and left gives the same box; clicks report the frame size in point_x/point_y with track
    // -1, and a release 9 pixels off lands at the midpoint (324.5,244.5), expected as (650,370),
    // while a release 10 off sends nothing.
    static const std::vector<Case> cases = {
        {"box drag", {640, 480}, {1280, 720}, 1, {}, {press(100, 100), move(300, 200), release(300, 200)},
         {wp(1, 200, 80, 400, 200, 0, 0, 0)}, {}, 0},
        {"box dragged up and left", {640, 480}, {1280, 720}, 1, {}, {press(300, 200), move(100, 100), release(100, 100)},
         {wp(1, 200, 80, 400, 200, 0, 0, 0)}, {}, 0},
        {"plain click in box mode selects nothing", {640, 480}, {1280, 720}, 1, {}, {press(100, 100), release(100, 100)},
         {}, {}, 0},
        {"right release clears", {640, 480}, {1280, 720}, 1, {}, {press(100, 100, Qt::RightButton), release(120, 100, Qt::RightButton)},
         {wp(0, 0, 0, 0, 0, 0, 0, 0)}, {}, 0},
        {"double click in box mode is a screenshot only", {640, 480}, {1280, 720}, 1, {}, doubleClickSequence(200, 200),
         {}, {}, 1},
        {"double click in click mode", {640, 480}, {1280, 720}, 2, {}, doubleClickSequence(320, 240),
         {wp(2, 640, 360, 0, 0, 1280, 720, -1)}, {}, 1},
        {"nothing in mode 0", {640, 480}, {1280, 720}, 0, {}, {press(100, 100), move(300, 200), release(300, 200), wheel(120)},
         {}, {}, 0},
        {"click point", {640, 480}, {1280, 720}, 2, {}, {press(320, 240), release(320, 240)},
         {wp(2, 640, 360, 0, 0, 1280, 720, -1)}, {}, 0},
        {"click within the tolerance takes the midpoint", {640, 480}, {1280, 720}, 2, {}, {press(320, 240), release(329, 249)},
         {wp(2, 650, 370, 0, 0, 1280, 720, -1)}, {}, 0},
        {"click moved 10 pixels", {640, 480}, {1280, 720}, 2, {}, {press(320, 240), release(330, 240)}, {}, {}, 0},
        {"click in the top bar", {640, 480}, {1280, 720}, 2, {}, {press(320, 30), release(320, 30)}, {}, {}, 0},
        {"click in the bottom bar", {640, 480}, {1280, 720}, 2, {}, {press(320, 450), release(320, 450)}, {}, {}, 0},
        {"box from the picture into the bottom bar", {640, 480}, {1280, 720}, 1, {},
         {press(100, 100), move(300, 450), release(300, 450)}, {}, {}, 0},
        {"right release cancels", {640, 480}, {1280, 720}, 2, {}, {press(10, 10, Qt::RightButton), release(10, 10, Qt::RightButton)},
         {wp(2, 0, 0, 0, 0, 0, 0, -2)}, {}, 0},
        {"click picks the smallest box", {640, 480}, {1280, 720}, 2, twoBoxes(), {press(300, 200), release(300, 200)},
         {wp(3, 0, 0, 0, 0, 300, 205, 9)}, {}, 0},
        {"click on an edge picks the box around it", {640, 480}, {1280, 720}, 2, twoBoxes(), {press(250, 200), release(250, 200)},
         {wp(3, 0, 0, 0, 0, 200, 200, 7)}, {}, 0},
        {"click outside every box", {640, 480}, {1280, 720}, 2, twoBoxes(), {press(500, 450), release(500, 450)}, {}, {}, 0},
        {"left drag drives yaw and pitch", {640, 480}, {1280, 720}, 3, {},
         {press(320, 240), move(480, 240), pause(), move(480, 330), pause(), release(480, 330), pause()},
         {}, {drive(0, 0, 15), drive(0, 15, 15), drive(0, 0, 0, 1)}, 0},
        {"a fast drag: the release's stop replaces the waiting drive", {640, 480}, {1280, 720}, 3, {},
         {press(320, 240), move(480, 240), move(480, 330), release(480, 330), pause()},
         {}, {drive(0, 0, 15), drive(0, 0, 0, 1)}, 0},
        {"right drag rolls", {640, 480}, {1280, 720}, 3, {},
         {press(320, 240, Qt::RightButton), move(288, 240), pause(), release(288, 240, Qt::RightButton), pause()},
         {}, {drive(3, 0, 0), drive(0, 0, 0, 1)}, 0},
        {"wheel forward zooms in", {640, 480}, {1280, 720}, 3, {}, {wheel(120)}, {}, {drive(0, 0, 0, 3)}, 0},
        {"wheel back zooms out", {640, 480}, {1280, 720}, 3, {}, {wheel(-120)}, {}, {drive(0, 0, 0, 2)}, 0},
        {"wheel outside manual mode", {640, 480}, {1280, 720}, 1, {}, {wheel(120)}, {}, {}, 0},
    };
    return cases;
}

// The selection label; 1280 x 720 over 640 x 480 has bars of 160 left and right.
const std::vector<Case> &labelCases()
{
    // The box (260,30)-(460,330), with bars of 160 and 1.5 label pixels per frame pixel, becomes x
    // 100/1.5 = 66, y 20, 200/1.5 = 133 wide and 200 high; in 800 x 800 (bars of 100, scale 1.25),
    // the press and release alone give x 64, y 40, 128 x 160.
    static const std::vector<Case> cases = {
        {"box", {1280, 720}, {640, 480}, 1, {}, {press(260, 30), move(460, 330), release(460, 330)},
         {wp(1, 66, 20, 133, 200, 0, 0, 0)}, {}, 0},
        {"box from the left bar", {1280, 720}, {640, 480}, 1, {}, {press(150, 30), move(460, 330), release(460, 330)},
         {}, {}, 0},
        {"box with bars above and below", {800, 800}, {640, 480}, 1, {}, {press(80, 150), release(240, 350)},
         {wp(1, 64, 40, 128, 160, 0, 0, 0)}, {}, 0},
        {"box without width", {1280, 720}, {640, 480}, 1, {}, {press(300, 50), release(300, 200)}, {}, {}, 0},
        {"right release clears", {1280, 720}, {640, 480}, 1, {}, {press(300, 50, Qt::RightButton), release(300, 50, Qt::RightButton)},
         {wp(0, 0, 0, 0, 0, 0, 0, 0)}, {}, 0},
        {"click point in frame pixels", {1280, 720}, {640, 480}, 2, {}, {press(300, 200), release(300, 200)},
         {wp(2, 93, 133, 0, 0, 640, 480, -1)}, {}, 0},
        {"click in the left bar", {1280, 720}, {640, 480}, 2, {}, {press(100, 200), release(100, 200)}, {}, {}, 0},
        {"click released one pixel away", {1280, 720}, {640, 480}, 2, {}, {press(300, 200), release(301, 200)}, {}, {}, 0},
        {"click picks the smallest box", {1280, 720}, {640, 480}, 2, twoBoxes(), {press(300, 200), release(300, 200)},
         {wp(3, 0, 0, 0, 0, 300, 205, 9)}, {}, 0},
        {"click on an edge", {1280, 720}, {640, 480}, 2, twoBoxes(), {press(250, 200), release(250, 200)},
         {wp(3, 0, 0, 0, 0, 200, 200, 7)}, {}, 0},
        {"click outside every box", {1280, 720}, {640, 480}, 2, twoBoxes(), {press(500, 500), release(500, 500)},
         {wp(0, 0, 0, 0, 0, 0, 0, 0)}, {}, 0},
        {"drive, clamp, unchanged, stop", {1280, 720}, {640, 480}, 3, {},
         {press(640, 360), move(700, 330), pause(), move(1200, 330), pause(), move(1210, 330), release(1210, 330), pause()},
         {}, {drive(0, -2.5f, 3.75f), drive(0, -2.5f, 30), drive(0, 0, 0)}, 0},
        {"a fast drag sends its latest rates", {1280, 720}, {640, 480}, 3, {},
         {press(640, 360), move(700, 330), move(800, 330), move(1200, 330), pause()},
         {}, {drive(0, -2.5f, 3.75f), drive(0, -2.5f, 30)}, 0},
        {"corner press rolls", {1280, 720}, {640, 480}, 3, {},
         {press(200, 100), move(260, 110), pause(), move(210, 160), pause()}, {}, {drive(-3.75f, 0, 0), drive(5, 0, 0)}, 0},
        {"right release stops the zoom", {1280, 720}, {640, 480}, 3, {},
         {press(640, 360, Qt::RightButton), release(640, 360, Qt::RightButton)}, {}, {drive(0, 0, 0, 1)}, 0},
        {"wheel forward", {1280, 720}, {640, 480}, 3, {}, {wheel(120)}, {}, {drive(0, 0, 0, 3)}, 0},
        {"wheel in box mode", {1280, 720}, {640, 480}, 1, {}, {wheel(120)}, {}, {}, 0},
        {"left double click in mode 0", {1280, 720}, {640, 480}, 0, {}, doubleClickSequence(300, 300), {}, {}, 1},
        {"right double click", {1280, 720}, {640, 480}, 0, {}, doubleClickSequence(300, 300, Qt::RightButton), {}, {}, 0},
    };
    return cases;
}

// Rows carry only an index into the static table, so the slot looks up the full case and the case
// types need no metatype registration.
void addRows(const std::vector<Case> &cases)
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << int(i);
}

// Window positions must be exactly equal, gimbal records must match through sameGimbal in both
// count and order, and screenshots are counted.
struct Emitted {
    std::vector<WindowPosition> positions;
    std::vector<GimbalControl> controls;
    int screenshots = 0;

    void check(const Case &c) const
    {
        QVERIFY2(positions == c.positions, qPrintable(describe(positions) + " / expected " + describe(c.positions)));
        QVERIFY2(controls.size() == c.controls.size()
                     && std::equal(controls.begin(), controls.end(), c.controls.begin(), sameGimbal),
                 qPrintable(describe(controls) + " / expected " + describe(c.controls)));
        QCOMPARE(screenshots, c.screenshots);
    }
};

}  // namespace

// Registers the event list type so barsGiveNoTarget_data can use it as a column type.
Q_DECLARE_METATYPE(std::vector<InputEvent>)

class TestOverlays : public QObject
{
    Q_OBJECT
private slots:
    void overlay_data() { addRows(overlayCases()); }
    void overlay();
    void overlayWheelStopsWhenIdle();
    void overlayModeChanges();
    void label_data() { addRows(labelCases()); }
    void label();
    void labelModesAndSizes();
    void labelTelemetryText();
    void barsGiveNoTarget_data();
    void barsGiveNoTarget();
};

void TestOverlays::overlay()
{
    QFETCH(int, index);
    const Case &c = overlayCases()[size_t(index)];
    ImageOperationWidget overlay;
    // Size, frame, mode and boxes are all set before the signals are connected, so any record that
    // setting the mode emits is not counted.
    overlay.resize(c.overlay);
    overlay.setImageSize(c.frame.width(), c.frame.height());
    overlay.setOperationMode(c.mode);
    overlay.setDetectionInfo(c.boxes);
    Emitted got;
    connect(&overlay, &ImageOperationWidget::sendWindowPosition, [&](WindowPosition p) { got.positions.push_back(p); });
    connect(&overlay, &ImageOperationWidget::sendGimbalControl, [&](GimbalControl g) { got.controls.push_back(g); });
    connect(&overlay, &ImageOperationWidget::screenshot, [&] { ++got.screenshots; });
    sendInput(&overlay, c.events);
    got.check(c);
}

void TestOverlays::overlayWheelStopsWhenIdle()
{
    ImageOperationWidget overlay;
    overlay.resize(640, 480);
    overlay.setOperationMode(3);
    std::vector<GimbalControl> controls;
    connect(&overlay, &ImageOperationWidget::sendGimbalControl, [&](GimbalControl g) { controls.push_back(g); });
    // Two quick steps in, then one out.
    sendInput(&overlay, {wheel(120), wheel(120), wheel(-120)});
    // The first step goes at once; the quick ones after it wait for the next
    // free moment, where the latest wish (zoom out, or the idle stop when it
    // comes as soon) wins; a single stop ends it all.
    QCOMPARE(controls.size(), size_t(1));
    QTRY_VERIFY(sameGimbal(controls.back(), drive(0, 0, 0, 1)));
    // Half a second after the stop, either nothing more or only the zoom-out may have come, and no
    // record may follow the stop.
    QTest::qWait(500);
    QVERIFY2(controls.size() == 2 || (controls.size() == 3 && sameGimbal(controls.at(1), drive(0, 0, 0, 2))),
             qPrintable(describe(controls)));
    QVERIFY(sameGimbal(controls.front(), drive(0, 0, 0, 3)));
    QVERIFY(sameGimbal(controls.back(), drive(0, 0, 0, 1)));
}

void TestOverlays::overlayModeChanges()
{
    ImageOperationWidget overlay;
    std::vector<GimbalControl> controls;
    connect(&overlay, &ImageOperationWidget::sendGimbalControl, [&](GimbalControl g) { controls.push_back(g); });
    // Only leaving manual mode for mode 0 ends manual control.
    const std::vector<std::pair<int, size_t>> steps = {{3, 0}, {1, 0}, {3, 0}, {0, 1}, {0, 1}, {2, 1}, {3, 1}, {0, 2}};
    for (const auto &[mode, expected] : steps) {
        overlay.setOperationMode(mode);
        // QTRY_COMPARE keeps processing events, so a record held back for its slot is still
        // counted.
        QTRY_COMPARE(controls.size(), expected);
    }
    QVERIFY(controls.back() == endManual());
}

void TestOverlays::label()
{
    QFETCH(int, index);
    const Case &c = labelCases()[size_t(index)];
    FrameSelectionLabel label;
    label.resize(c.overlay);
    label.setImageSize(c.frame.width(), c.frame.height());
    label.setSelectionMode(c.mode);
    label.setDetectionInfo(c.boxes);
    Emitted got;
    connect(&label, &FrameSelectionLabel::frameSelectionMode, [&](WindowPosition p) { got.positions.push_back(p); });
    connect(&label, &FrameSelectionLabel::frameSelectionModeManual, [&](GimbalControl g) { got.controls.push_back(g); });
    connect(&label, &FrameSelectionLabel::screenCapture, [&] { ++got.screenshots; });
    sendInput(&label, c.events);
    got.check(c);
}

void TestOverlays::labelModesAndSizes()
{
    FrameSelectionLabel label;
    label.resize(1280, 720);
    std::vector<GimbalControl> controls;
    connect(&label, &FrameSelectionLabel::frameSelectionModeManual, [&](GimbalControl g) { controls.push_back(g); });
    // Unlike the FFmpeg overlay, the label emits an end-manual record for each switch to 0, even a
    // repeated one.
    label.setSelectionMode(0);
    label.setSelectionMode(0);
    QTRY_COMPARE(controls.size(), size_t(2));
    QVERIFY(controls[0] == endManual() && controls[1] == endManual());

    // A paint before any frame size must not fail.
    label.setImageSize(0, 0);
    QVERIFY(!label.grab().isNull());
}

namespace {
// What the label itself paints, on a transparent picture.
QImage paintedBy(FrameSelectionLabel &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and the children, so only the label's own
    // painting reaches the transparent image.
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The telemetry as it must look: three white lines in SimSun 10 pt italic,
// their baselines 15, 45 and 75 pixels below the picture's top, 250 pixels
// left of its right edge.
QImage telemetryPicture(const QWidget &label, QPoint topRight, const QStringList &lines)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Points become pixels as on the label's screen.
    image.setDotsPerMeterX(qRound(label.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(label.logicalDpiY() / 0.0254));
    QPainter painter(&image);
    // A 10-point italic face; the expected telemetry picture draws its text with this font and
    // this pen.
    painter.setFont(QFont(QStringLiteral("宋体"), 10, 50, true));
    painter.setPen(QColor(255, 255, 255));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(topRight.x() - 250, topRight.y() + 15 + 30 * i, lines.at(i));
    return image;
}
}  // namespace

// The gimbal telemetry: every value in its line with two decimals, drawn at the
// picture's top-right corner (bars of 160 left and right, then of 20 above and below).
void TestOverlays::labelTelemetryText()
{
    FrameSelectionLabel label;
    label.resize(1280, 720);
    label.setImageSize(640, 480);
    // 1280 x 720 over 640 x 480 shows the picture in columns 160 to 1120 from row 0, so the corner
    // is (1120,0).
    QCOMPARE(paintedBy(label), telemetryPicture(label, QPoint(1120, 0),
                                                {QStringLiteral("角度[r,p,y]: 0.00 , 0.00 , 0.00"),
                                                 QStringLiteral("速度[r,p,y]: 0.00 , 0.00 , 0.00"),
                                                 QStringLiteral("倍数: 0.00")}));
    GimbalState state;
    state.imuAngle = {1.5f, -2.25f, 30};
    state.imuAngleVel = {0.125f, -7, 0.5f};
    state.zoomVal = 2.5f;
    label.setGimbalState(state);
    // At 1280 x 1000 the scale is 1280/640 = 2, giving a 960-high picture with bars of 20, so the
    // corner moves to (1280,20); 0.125 is expected to print as 0.13, and -7 as -7.00.
    label.resize(1280, 1000);
    QCOMPARE(paintedBy(label), telemetryPicture(label, QPoint(1280, 20),
                                                {QStringLiteral("角度[r,p,y]: 1.50 , -2.25 , 30.00"),
                                                 QStringLiteral("速度[r,p,y]: 0.13 , -7.00 , 0.50"),
                                                 QStringLiteral("倍数: 2.50")}));
}

// Both overlays: a click or a box corner in a black bar picks nothing, since
// the target would lie beyond the frame; on the picture it picks.
void TestOverlays::barsGiveNoTarget_data()
{
    QTest::addColumn<QSize>("overlay");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("mode");
    QTest::addColumn<std::vector<InputEvent>>("events");
    QTest::addColumn<bool>("target");
    // 640 x 480 over 1280 x 720: bars of 60 above and below (picture rows 60 to 419).
    const QSize wide(1280, 720);
    // 640 x 480 over 480 x 480: bars of 80 left and right (picture columns 80 to 559).
    const QSize square(480, 480);
    const QSize overlay(640, 480);
    auto click = [](int x, int y) { return std::vector<InputEvent>{press(x, y), release(x, y)}; };
    auto box = [](QPoint a, QPoint b) { return std::vector<InputEvent>{press(a.x(), a.y()), move(b.x(), b.y()), release(b.x(), b.y())}; };
    QTest::newRow("click in the top bar") << overlay << wide << 2 << click(320, 30) << false;
    QTest::newRow("click in the bottom bar") << overlay << wide << 2 << click(320, 450) << false;
    // Rows 418 and 421 bracket the bottom edge of the picture at row 419, and columns 558 and 561
    // bracket the right edge at 559.
    QTest::newRow("click just inside the bottom edge") << overlay << wide << 2 << click(320, 418) << true;
    QTest::newRow("click just below the bottom edge") << overlay << wide << 2 << click(320, 421) << false;
    QTest::newRow("click in the left bar") << overlay << square << 2 << click(40, 240) << false;
    QTest::newRow("click in the right bar") << overlay << square << 2 << click(600, 240) << false;
    QTest::newRow("click just inside the right edge") << overlay << square << 2 << click(558, 240) << true;
    QTest::newRow("click just beyond the right edge") << overlay << square << 2 << click(561, 240) << false;
    QTest::newRow("box on the picture") << overlay << wide << 1 << box({100, 100}, {300, 300}) << true;
    QTest::newRow("box into the bottom bar") << overlay << wide << 1 << box({100, 100}, {300, 450}) << false;
    QTest::newRow("box from the top bar") << overlay << wide << 1 << box({100, 30}, {300, 300}) << false;
    // A box is rejected when either its press corner or its release corner lies in a bar,
    // whichever way it is dragged.
    QTest::newRow("box from the right bar") << overlay << square << 1 << box({600, 100}, {300, 300}) << false;
    QTest::newRow("box into the left bar") << overlay << square << 1 << box({300, 100}, {20, 300}) << false;
}

void TestOverlays::barsGiveNoTarget()
{
    QFETCH(QSize, overlay);
    QFETCH(QSize, frame);
    QFETCH(int, mode);
    QFETCH(std::vector<InputEvent>, events);
    QFETCH(bool, target);
    // The targets (records of a mode other than 0) either overlay picks.
    const auto targetsPicked = [&](auto &overlayWidget, auto setMode, auto signal) {
        overlayWidget.resize(overlay);
        overlayWidget.setImageSize(frame.width(), frame.height());
        (overlayWidget.*setMode)(mode);
        int picked = 0;
        // Only records with a nonzero mode count, since a mode-0 clear is not a target.
        connect(&overlayWidget, signal, [&picked](WindowPosition p) { picked += p.mode != 0; });
        sendInput(&overlayWidget, events);
        return picked;
    };
    ImageOperationWidget ffmpegOverlay;
    QCOMPARE(targetsPicked(ffmpegOverlay, &ImageOperationWidget::setOperationMode,
                           &ImageOperationWidget::sendWindowPosition),
             target ? 1 : 0);
    FrameSelectionLabel label;
    QCOMPARE(targetsPicked(label, &FrameSelectionLabel::setSelectionMode, &FrameSelectionLabel::frameSelectionMode),
             target ? 1 : 0);
}

// Needs a full QApplication, since the tests build, show and paint widgets.
QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
