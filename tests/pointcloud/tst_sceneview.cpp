/*
 * Drives SceneView's camera state without a window. Wheel steps change fov, a left drag turns the
 * view, a middle drag pans it, and screenToGround maps a pixel back onto the ground. A drag needs
 * press, then moves, then release, and moveTo reports whether a move changed the view.
 */
#include "sceneview.h"

#include <QtTest>

#include <cmath>

class TestSceneView : public QObject
{
    Q_OBJECT
private slots:
    void wheelZoomsByWholeNotchesWithinLimits();
    void turnDragTiltsWithinLimits();
    void panDragMovesTheScene();
    void pickAtCentreAndRightOfCentre();
    void pickUndoesPanAndTurn();

private:
    void drag(SceneView &view, Qt::MouseButton button, QPoint from, QPoint to);
};

void TestSceneView::drag(SceneView &view, Qt::MouseButton button, QPoint from, QPoint to)
{
    // moveTo returns true for each move while a handled button is held, and false once it is
    // released.
    view.press(button);
    QVERIFY(view.moveTo(from));
    QVERIFY(view.moveTo(to));
    view.release(button);
    QVERIFY(!view.moveTo(to + QPoint(50, 50)));
}

void TestSceneView::wheelZoomsByWholeNotchesWithinLimits()
{
    SceneView view;
    view.wheel(60);
    QCOMPARE(view.fov, 15.0f);
    // 240 is two 120-unit notches and lowers fov by 2. -119 is short of a notch and changes
    // nothing. fov stays between 10 and 80.
    view.wheel(240);
    QCOMPARE(view.fov, 13.0f);
    view.wheel(-119);
    QCOMPARE(view.fov, 13.0f);
    for (int i = 0; i < 10; ++i)
        view.wheel(120);
    QCOMPARE(view.fov, 10.0f);
    for (int i = 0; i < 100; ++i)
        view.wheel(-120);
    QCOMPARE(view.fov, 80.0f);
}

void TestSceneView::turnDragTiltsWithinLimits()
{
    SceneView view;
    // Turning is 0.3 degrees per pixel: 10 px right takes rotateZ from 90 to 93, and 20 px down
    // adds 6 to rotateX.
    drag(view, Qt::LeftButton, QPoint(100, 100), QPoint(110, 120));
    QCOMPARE(view.rotateZ, 93.0f);
    QCOMPARE(view.rotateX, 6.0f);
    // rotateZ is not wrapped and reaches 393, while rotateX is held between -120 and 30.
    drag(view, Qt::LeftButton, QPoint(0, 0), QPoint(1000, 1000));
    QCOMPARE(view.rotateX, 30.0f);
    QCOMPARE(view.rotateZ, 393.0f);
    drag(view, Qt::LeftButton, QPoint(0, 1000), QPoint(0, 0));
    QCOMPARE(view.rotateX, -120.0f);
    QCOMPARE(view.translateX, 0.0f);
}

void TestSceneView::panDragMovesTheScene()
{
    SceneView view;
    // A move before any press changes nothing.
    QVERIFY(!view.moveTo(QPoint(5, 5)));
    // Panning is 0.1 per pixel: 30 px right gives translateX 3, 20 px up gives translateY 2, and
    // the turn is left unchanged.
    drag(view, Qt::MiddleButton, QPoint(100, 100), QPoint(130, 80));
    QCOMPARE(view.translateX, 3.0f);
    QCOMPARE(view.translateY, 2.0f);
    QCOMPARE(view.rotateZ, 90.0f);
    // Other buttons start nothing.
    view.press(Qt::BackButton);
    QVERIFY(!view.moveTo(QPoint(0, 0)));
}

void TestSceneView::pickAtCentreAndRightOfCentre()
{
    SceneView view;
    const QPointF centre = view.screenToGround(400, 300, 800, 600);
    QVERIFY(std::abs(centre.x()) < 1e-4);
    QVERIFY(std::abs(centre.y()) < 1e-4);
    // With the initial turn +X points up the screen and +Y to the left.
    const QPointF right = view.screenToGround(600, 300, 800, 600);
    QVERIFY(std::abs(right.x()) < 1e-4);
    QVERIFY(right.y() < -1.0);
    const QPointF up = view.screenToGround(400, 100, 800, 600);
    QVERIFY(up.x() > 1.0);
    QVERIFY(std::abs(up.y()) < 1e-4);
}

void TestSceneView::pickUndoesPanAndTurn()
{
    SceneView view;
    view.rotateZ = 0.0f;
    const QPointF right = view.screenToGround(600, 300, 800, 600);
    QVERIFY(right.x() > 1.0);
    QVERIFY(std::abs(right.y()) < 1e-4);
    // Setting the pan to the picked x brings that point back to x 0, so picking undoes the pan.
    view.translateX = float(right.x());
    const QPointF shifted = view.screenToGround(600, 300, 800, 600);
    QVERIFY(std::abs(shifted.x()) < 1e-4);
}

QTEST_GUILESS_MAIN(TestSceneView)
#include "tst_sceneview.moc"
