#ifndef SCENEVIEW_H
#define SCENEVIEW_H

#include <QMatrix4x4>
#include <QPoint>
#include <QPointF>

// The scene's camera and mouse navigation, apart from the widget so that the
// arithmetic of turning, panning, zooming and goal picking can be tested alone.
class SceneView
{
public:
    float rotateX = 0.0f;     // tilt about X, degrees, kept in [-120, 30]
    float rotateZ = 90.0f;    // turn about Z, degrees, unbounded
    float translateX = 0.0f;
    float translateY = 0.0f;
    float fov = 15.0f;        // vertical field of view, degrees, kept in [10, 80]

    QMatrix4x4 projection(int width, int height) const;
    QMatrix4x4 view() const;
    QMatrix4x4 model() const;

    // Left button starts a turn, middle button a pan; other buttons do nothing.
    void press(Qt::MouseButton button);
    void release(Qt::MouseButton button);
    // Returns whether a drag is under way (the caller repaints then). The first
    // move of a drag only records the position.
    bool moveTo(const QPoint &pos);
    // One notch (120) forward narrows the view by one degree.
    void wheel(int angleDeltaY);

    // The point of the ground plane under widget pixel (x, y), close to exact
    // while the view is not tilted.
    QPointF screenToGround(int x, int y, int width, int height) const;

private:
    bool firstMove = true;
    bool leftPressed = false;
    bool middlePressed = false;
    QPoint lastMousePos;
};

#endif // SCENEVIEW_H
