/*
 * Keeps the camera state that mouse input changes and builds the matrices from it. press and
 * release track which button drags, moveTo applies each drag step, and wheel changes the field of
 * view. screenToGround runs projection and view backwards to find a clicked ground point.
 */
#include "sceneview.h"

#include <QDebug>
#include <QTransform>
#include <QVector4D>

#include <algorithm>

QMatrix4x4 SceneView::projection(int width, int height) const
{
    QMatrix4x4 p;
    // The height is raised to at least 1, so a zero-height widget does not divide by zero.
    p.perspective(fov, float(width) / float(std::max(height, 1)), 1.0f, 100.0f);
    return p;
}

QMatrix4x4 SceneView::view() const
{
    QMatrix4x4 v;
    v.lookAt(QVector3D(0, 0, 50), QVector3D(0, 0, 1), QVector3D(0, 1, 0));
    return v;
}

QMatrix4x4 SceneView::model() const
{
    QMatrix4x4 m;
    // Qt multiplies on the right, so a vertex is turned about Z first, then tilted about X, then
    // panned.
    m.translate(translateX, translateY, 0);
    m.rotate(rotateX, 1, 0, 0);
    m.rotate(rotateZ, 0, 0, 1);
    return m;
}

void SceneView::press(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        firstMove = true;
        leftPressed = true;
    } else if (button == Qt::MiddleButton) {
        firstMove = true;
        middlePressed = true;
    }
}

void SceneView::release(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        leftPressed = false;
    else if (button == Qt::MiddleButton)
        middlePressed = false;
}

bool SceneView::moveTo(const QPoint &pos)
{
    if (!leftPressed && !middlePressed)
        return false;
    if (firstMove) {
        lastMousePos = pos;
        firstMove = false;
    }
    const int dx = pos.x() - lastMousePos.x();
    const int dy = pos.y() - lastMousePos.y();
    lastMousePos = pos;
    // The left button wins when both are held. A turn is 0.3 degrees per pixel; a pan is 0.1 units
    // per pixel, with dy negated because screen y grows downward.
    if (leftPressed) {
        rotateX = float(rotateX + 0.3 * dy);
        rotateZ = float(rotateZ + 0.3 * dx);
        rotateX = std::clamp(rotateX, -120.0f, 30.0f);
    } else {
        translateX = float(translateX + 0.1 * dx);
        translateY = float(translateY - 0.1 * dy);
    }
    return true;
}

void SceneView::wheel(int angleDeltaY)
{
    // This is integer division: 120 narrows the view by one degree, -240 widens it by two, and a
    // step of 60 changes nothing.
    fov -= angleDeltaY / 120;
    fov = std::clamp(fov, 10.0f, 80.0f);
}

QPointF SceneView::screenToGround(int x, int y, int width, int height) const
{
    const float ndcX = 2.0f * x / std::max(width, 1) - 1.0f;
    const float ndcY = 1.0f - 2.0f * y / std::max(height, 1);
    qDebug() << "zoom:" << fov;
    qDebug() << "rotate:" << rotateX << rotateZ;
    qDebug() << "translate:" << translateX << translateY;

    const QVector4D eye = projection(width, height).inverted() * QVector4D(ndcX, ndcY, 0.95f, 1.0f);
    QVector4D world = view().inverted() * eye;
    world /= world.w();
    const QVector4D g = world / 1.16f * 2.0f;

    // The pan is removed, then the Z turn is undone; the tilt is not. For the centre pixel the
    // unprojected x and y are 0, so translateX 2 with rotateZ 90 gives about (0, 2).
    const double dx = double(g.x()) - translateX;
    const double dy = double(g.y()) - translateY;
    QTransform turn;
    turn.rotate(-rotateZ, Qt::ZAxis);
    const QPointF picked = turn.map(QPointF(dx, dy));
    qDebug() << "z_rotate:" << picked;
    qDebug() << dx << dy;
    return picked;
}
