#ifndef OPENGL_WIDGET_H
#define OPENGL_WIDGET_H

#include "sceneview.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QVector3D>
#include <QVector>

#include <memory>

// The 3D view: ground grid, axes, vehicle model, the two point clouds, the
// optimal path and the trajectory, and the goal ball. The data setters run on
// the GUI thread (decoding workers reach them through queued signals), so a
// list is never replaced while paintGL reads it.
class opengl_widget : public QOpenGLWidget, protected QOpenGLFunctions_3_3_Core
{
    Q_OBJECT
public:
    explicit opengl_widget(QWidget *parent = nullptr);
    ~opengl_widget() override;

    QPointF screenToGround(int x, int y) const;

    const SceneView &sceneView() const { return camera; }
    const QVector<float> &gridMapCloud() const { return gridMapPoints; }
    const QVector<float> &octomapCloud() const { return octomapPoints; }
    const QVector<float> &optimalPath() const { return optimalPathPoints; }
    const QVector<float> &trajectory() const { return trajectoryPoints; }
    const QVector<float> &vehicleModel() const { return posedModelVertices; }
    const QVector<float> &goalMarker() const { return goalMarkerVertices; }
    bool isGoalMarkerShown() const { return goalMarkerShown; }

public slots:
    void setGridMapCloud(const QVector<float> &points);
    void setOctomapCloud(const QVector<float> &points);
    void setOptimalPath(const QVector<float> &points);
    void setTrajectory(const QVector<float> &points);
    void setVehiclePose(float x, float y, float z, float roll, float pitch, float yaw);
    void setGoalMarker(float x, float y, float z);
    // The scene has no odometry layer; the pose only asks for a repaint.
    void setOdomPose(const QVector<float> &pose);

signals:
    void setGoal(float x, float y, float z);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void drawGrid(float cellSize, int cellCount);
    void drawAxes(float length);
    void drawMesh(QOpenGLShaderProgram &program, const QVector<float> &vertices, const QVector<quint32> &indices,
                  const QVector3D &color);
    void drawGridMapCloud(const QVector<float> &points);
    void drawOctomapCloud(const QVector<float> &points);
    void drawCloud(QOpenGLShaderProgram &program, const QVector<float> &points, float pointSize);
    void drawLineStrip(const QVector<float> &points);

    // Vertex layout of one upload: floats per vertex, then (location, size,
    // offset in floats) of each attribute.
    struct Attribute
    {
        int size;
        int offset;
    };
    void drawArrays(QOpenGLShaderProgram &program, const QVector<float> &data, int floatsPerVertex,
                    std::initializer_list<Attribute> attributes, GLenum mode, int vertexCount);

    // Built in initializeGL and freed in the destructor with the context current.
    std::unique_ptr<QOpenGLShaderProgram> meshProgram;
    std::unique_ptr<QOpenGLShaderProgram> axisProgram;
    std::unique_ptr<QOpenGLShaderProgram> pointProgram;
    std::unique_ptr<QOpenGLShaderProgram> markerProgram;
    std::unique_ptr<QOpenGLShaderProgram> octomapProgram;
    std::unique_ptr<QOpenGLShaderProgram> modelProgram;
    std::unique_ptr<QOpenGLShaderProgram> ballProgram;
    bool glReady = false;

    QVector<float> modelVertices;
    QVector<quint32> modelIndices;
    QVector<float> posedModelVertices;
    QVector<float> ballVertices;
    QVector<quint32> ballIndices;
    QVector<float> gridVertices;
    QVector<float> axisVertices;

    QVector<float> gridMapPoints;
    QVector<float> octomapPoints;
    QVector<float> optimalPathPoints;
    QVector<float> trajectoryPoints;
    QVector<float> goalMarkerVertices;
    bool goalMarkerShown = false;

    SceneView camera;
};

#endif // OPENGL_WIDGET_H
