/*
 * Renders an opengl_widget offscreen at 400 x 300 and checks frames pixel by pixel. Each check
 * projects a scene point to a pixel with the widget's own SceneView matrices, then compares that
 * pixel's colour, or counts matching colours in a small square around it, within a small
 * tolerance. The test slots share one widget, so each starts from the state the previous one left.
 * Mouse and wheel events go straight to the widget, and the tests then check the resulting
 * SceneView fields and the setGoal signal.
 */
#include "opengl_widget.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

namespace {

// Expected colours of the background, grid lines, axes, vehicle, clouds and goal ball; they are
// only ever compared through near, never exactly.
const QColor background(186, 189, 181);
const QColor gridLine(46, 48, 43);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);
const QColor vehicleBlue(0, 0, 184);
const QColor orange(206, 92, 0);
const QColor cyan(0, 230, 230);
const QColor ballTeal(0, 120, 120);

// Allows up to 3 units of difference on each channel, enough to absorb rounding or blending in the
// rendered pixels without confusing two of the colours above.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
           && std::abs(a.blue() - b.blue()) <= 3;
}

// A dense square patch of cloud points (4 floats each) around (cx, cy, 0).
QVector<float> patch(float cx, float cy)
{
    // 21 x 21 = 441 points spaced 0.02 apart, so the patch spans 0.4 square around the centre at
    // height 0.05; the fourth float of each point is 0.
    QVector<float> points;
    for (int i = -10; i <= 10; ++i)
        for (int j = -10; j <= 10; ++j)
            points << cx + i * 0.02f << cy + j * 0.02f << 0.05f << 0.0f;
    return points;
}

} // namespace

// The slots run in declaration order on one shared widget, so the clouds, paths and vehicle pose
// set in cloudsPathsAndGoalMarker are still drawn when the mouse test starts.
class TestOpenGLScene : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void gridAxesAndVehicle();
    void cloudsPathsAndGoalMarker();
    void mouseTurnsPansAndZooms();
    void rightClickPicksTheGroundPoint();

private:
    QPoint pixelOf(const QVector3D &scenePoint) const;
    QColor colourAt(const QImage &image, const QVector3D &scenePoint) const;
    // Pixels of the colour in the 9 x 9 square around the point.
    int countAround(const QImage &image, const QVector3D &scenePoint, const QColor &colour) const;
    void sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos);

    // Created once in initTestCase and replaced in rightClickPicksTheGroundPoint; the helpers
    // always read the current widget and its current size.
    std::unique_ptr<opengl_widget> scene;
};

// The size must match the QSize check in gridAxesAndVehicle; waiting for exposure makes sure a GL
// context exists before the surface format is queried.
void TestOpenGLScene::initTestCase()
{
    scene = std::make_unique<opengl_widget>();
    scene->resize(400, 300);
    scene->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.get()));
    const QSurfaceFormat format = scene->format();
    QCOMPARE(format.profile(), QSurfaceFormat::CoreProfile);
    QVERIFY(format.version() >= qMakePair(3, 3));
}

// Maps a point through projection * view * model to normalised device coordinates, then to pixels;
// y is flipped because image rows grow downward. For example, NDC (0, 0) becomes pixel (200, 150)
// in a 400 x 300 widget, and NDC (1, 1) becomes (400, 0).
QPoint TestOpenGLScene::pixelOf(const QVector3D &p) const
{
    const SceneView &view = scene->sceneView();
    const QVector3D ndc = (view.projection(scene->width(), scene->height()) * view.view() * view.model()).map(p);
    return QPoint(int(std::lround((ndc.x() + 1) * 0.5 * scene->width())),
                  int(std::lround((1 - ndc.y()) * 0.5 * scene->height())));
}

QColor TestOpenGLScene::colourAt(const QImage &image, const QVector3D &scenePoint) const
{
    return image.pixelColor(pixelOf(scenePoint));
}

// Scans the 81 pixels at offsets -4..4 in both directions around the projected point. A horizontal
// band five pixels tall crossing the square covers 5 x 9 = 45 of them.
int TestOpenGLScene::countAround(const QImage &image, const QVector3D &scenePoint, const QColor &colour) const
{
    const QPoint centre = pixelOf(scenePoint);
    int count = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            count += near(image.pixelColor(centre + QPoint(dx, dy)), colour) ? 1 : 0;
    return count;
}

// The global position is derived from the widget so the event is consistent wherever the window
// lies; sendEvent delivers it synchronously, so the view is already updated when this returns.
void TestOpenGLScene::sendMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos)
{
    QMouseEvent event(type, pos, scene->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(scene.get(), &event);
}

// Checks the first frame, drawn before any data is set.
void TestOpenGLScene::gridAxesAndVehicle()
{
    const QImage image = scene->grabFramebuffer();
    QCOMPARE(image.size(), QSize(400, 300));
    // Between grid lines the clear colour, on them the grid colour.
    QVERIFY(near(colourAt(image, QVector3D(3.5f, -4.5f, 0)), background));
    // Walks the whole of pixel column 20 from top to bottom; any grid line crossing that column
    // adds its pixels, so at least 10 shows that lines are drawn at all.
    int gridPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        gridPixels += near(image.pixelColor(20, y), gridLine) ? 1 : 0;
    QVERIFY2(gridPixels >= 10, qPrintable(QString::number(gridPixels)));
    QVERIFY(near(colourAt(image, QVector3D(2, -4, 0)), gridLine));
    // The vehicle hides the axes at the origin; their outer parts show.
    QVERIFY(near(colourAt(image, QVector3D(0, 0, 0)), vehicleBlue));
    // Axes are five pixels wide (the grid line they lie on wins the middle row).
    QVERIFY(countAround(image, QVector3D(0.8f, 0, 0), red) >= 27);
    // A five-pixel axis band covers 45 pixels of the square; the thresholds of 27 (three full rows
    // of nine) leave room for the grid-coloured middle row and for softened edges.
    QVERIFY(countAround(image, QVector3D(0, 0.8f, 0), green) >= 27);
    // No goal marker exists until setGoalMarker is called.
    QVERIFY(!scene->isGoalMarkerShown());
}

void TestOpenGLScene::cloudsPathsAndGoalMarker()
{
    // The two clouds go into opposite corners, so their colours are checked at separate spots.
    scene->setGridMapCloud(patch(-3, 3));
    scene->setOctomapCloud(patch(-3, -3));
    // Each path is a flat list of x, y, z triples: here one segment parallel to Y at x = 3 and one
    // parallel to X at y = 1.5, both 0.1 above the ground.
    scene->setOptimalPath({3, -4, 0.1f, 3, 4, 0.1f});
    scene->setTrajectory({-4, 1.5f, 0.1f, 4, 1.5f, 0.1f});
    QImage image = scene->grabFramebuffer();
    // The patch centres are the spots checked: the grid-map cloud draws orange and the octomap
    // cloud cyan.
    QVERIFY(near(colourAt(image, QVector3D(-3, 3, 0)), orange));
    QVERIFY(near(colourAt(image, QVector3D(-3, -3, 0)), cyan));
    QVERIFY(near(colourAt(image, QVector3D(3, 2.5f, 0.1f)), red));
    QVERIFY(near(colourAt(image, QVector3D(-2.5f, 1.5f, 0.1f)), red));
    // Paths are drawn five pixels wide, like the axes.
    QVERIFY(countAround(image, QVector3D(3, 2.5f, 0.1f), red) >= 36);
    // 36 is four full rows of the nine-pixel square out of the 45 that a five-pixel band covers.
    QVERIFY(countAround(image, QVector3D(-2.5f, 1.5f, 0.1f), red) >= 36);

    // The goal spot is checked before the marker exists, so the later teal pixel there is known to
    // come from the marker.
    QVERIFY(!near(colourAt(image, QVector3D(-3, 0, 0.5f)), ballTeal));
    scene->setGoalMarker(-3, 0, 0.5f);
    // The last argument is a quarter turn; the vehicle is checked afterwards at (2, -2) and no
    // longer at the origin.
    scene->setVehiclePose(2, -2, 0, 0, 0, float(M_PI / 2));
    // An empty cloud clears its layer, which the orange check at (-3, 3) below confirms.
    scene->setGridMapCloud({});
    // Seven values, a position followed by four orientation components; this frame only checks
    // that drawing goes on with an odometry pose set.
    scene->setOdomPose({1, 2, 3, 0, 0, 0, 1});
    image = scene->grabFramebuffer();
    QVERIFY(scene->isGoalMarkerShown());
    QVERIFY(near(colourAt(image, QVector3D(-3, 0, 0.5f)), ballTeal));
    QVERIFY(near(colourAt(image, QVector3D(2, -2, 0.25f)), vehicleBlue));
    QVERIFY(!near(colourAt(image, QVector3D(0, 0, 0.25f)), vehicleBlue));
    QVERIFY(!near(colourAt(image, QVector3D(-3, 3, 0)), orange));
    // Turned a quarter: the 0.8 m length lies along Y now.
    QVERIFY(near(colourAt(image, QVector3D(2, -1.7f, 0.25f)), vehicleBlue));
    // A point 0.3 from the centre along Y is still inside the vehicle, while 0.3 along X is not,
    // which shows the long side now follows Y.
    QVERIFY(!near(colourAt(image, QVector3D(2.3f, -2, 0.25f)), vehicleBlue));
}

// Each step compares against the frame before it, so every view change must alter the rendered
// image.
void TestOpenGLScene::mouseTurnsPansAndZooms()
{
    const QImage before = scene->grabFramebuffer();
    // A copy of the view taken before any input, so every expected value below is an offset from
    // these start values.
    const SceneView start = scene->sceneView();

    sendMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(100, 100));
    // A zero-length move at the press point comes before the real move, so the drag is measured
    // from (100, 100).
    sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(100, 100));
    sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(150, 80));
    sendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(150, 80));
    // The drag is (+50, -20) pixels, and 50 x 0.3 = 15 and -20 x 0.3 = -6, so both angles change
    // by 0.3 degrees per pixel; exact QCOMPARE means no smoothing may be applied.
    QCOMPARE(scene->sceneView().rotateZ, start.rotateZ + 15.0f);
    QCOMPARE(scene->sceneView().rotateX, start.rotateX - 6.0f);
    const QImage turned = scene->grabFramebuffer();
    QVERIFY(turned != before);

    sendMouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(100, 100));
    sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(100, 100));
    sendMouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(120, 110));
    sendMouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(120, 110));
    // The middle-button drag is (+20, +10) pixels and gives +2 and -1, i.e. 0.1 per pixel with the
    // screen's downward y reversed.
    QCOMPARE(scene->sceneView().translateX, start.translateX + 2.0f);
    QCOMPARE(scene->sceneView().translateY, start.translateY - 1.0f);
    const QImage panned = scene->grabFramebuffer();
    QVERIFY(panned != turned);

    // An angle delta of -240 is two standard 120-unit wheel steps towards the user.
    QWheelEvent wheel(QPointF(200, 150), QPointF(scene->mapToGlobal(QPoint(200, 150))), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scene.get(), &wheel);
    // Each such wheel step widens the field of view by 1, so the two steps give +2.
    QCOMPARE(scene->sceneView().fov, start.fov + 2.0f);
    QVERIFY(scene->grabFramebuffer() != panned);
}

void TestOpenGLScene::rightClickPicksTheGroundPoint()
{
    // A fresh scene: picking is exact only while the view is not tilted.
    scene = std::make_unique<opengl_widget>();
    // Same size as the first widget, so pixelOf maps with the same viewport as before.
    scene->resize(400, 300);
    scene->show();
    QVERIFY(QTest::qWaitForWindowExposed(scene.get()));
    // The spy records each setGoal emission with its three float arguments, read back below as
    // QVariants.
    QSignalSpy goals(scene.get(), &opengl_widget::setGoal);
    const QVector3D targets[] = {{0, 0, 0}, {2, 1, 0}, {-3, -4, 0}};
    for (const QVector3D &target : targets) {
        // Clicks go to the projected pixel of each ground target, so a correct pick returns the
        // target itself within rounding to whole pixels.
        sendMouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, pixelOf(target));
        sendMouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, pixelOf(target));
        // Exactly one emission per click; takeFirst empties the spy, so the next target again
        // starts from zero.
        QCOMPARE(goals.size(), 1);
        const QList<QVariant> goal = goals.takeFirst();
        QVERIFY2(std::abs(goal[0].toFloat() - target.x()) < 0.1f, qPrintable(goal[0].toString()));
        QVERIFY2(std::abs(goal[1].toFloat() - target.y()) < 0.1f, qPrintable(goal[1].toString()));
        // The picked point lies on the ground plane, so z is exactly 0 and not just close to it.
        QCOMPARE(goal[2].toFloat(), 0.0f);
    }
    // Right clicks leave the view untouched: rotateZ keeps its default of 90 degrees.
    QCOMPARE(scene->sceneView().rotateZ, 90.0f);
    // Picking only emits setGoal; the marker is not placed by a click.
    QVERIFY(!scene->isGoalMarkerShown());
}

// QTEST_MAIN builds a full GUI application, which the window and the GL context need.
QTEST_MAIN(TestOpenGLScene)
#include "tst_openglscene.moc"
