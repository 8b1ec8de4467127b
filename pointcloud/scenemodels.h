#ifndef SCENEMODELS_H
#define SCENEMODELS_H

#include <QString>
#include <QVector>

// Geometry of the 3D scene that needs no GL context: OBJ reading, model
// preparation and the vertex lists of the grid, the axes and the posed meshes.
namespace SceneModels {

// Appends the file's vertices (x, y, z) and 0-based triangle indices. Faces
// whose corners are not positive numbers or name a vertex the file does not
// have are skipped, so no index can point outside the vertex list.
void loadObjModel(const QString &path, QVector<float> &vertices, QVector<quint32> &indices);

// Turns a Y-up model Z-up: +90 degrees about X, in single precision.
void turnYUpToZUp(QVector<float> &vertices);

void scale(QVector<float> &vertices, float factor);

// The model turned by yaw about Z, then moved to (x, y, z).
QVector<float> posed(const QVector<float> &model, float x, float y, float z, float yaw);

QVector<float> translated(const QVector<float> &vertices, float x, float y, float z);

// Ground grid as GL_LINES pairs on z = 0, cellCount + 1 lines each way.
void appendGridLines(float cellSize, int cellCount, QVector<float> &out);

// Origin to (length, 0, 0) red, (0, length, 0) green, (0, 0, length) blue;
// six floats per vertex (position, colour).
QVector<float> axisLines(float length);

} // namespace SceneModels

#endif // SCENEMODELS_H
