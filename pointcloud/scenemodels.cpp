/*
 * Prepares scene geometry on the CPU: it reads triangles from an OBJ file, turns, scales and
 * places vertex lists, and builds line vertices for the ground grid and the axes. Vertex lists are
 * flat runs of x, y, z floats, except axisLines, which puts a colour after each position. The
 * functions share no state.
 */
#include "scenemodels.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cmath>

namespace SceneModels {

void loadObjModel(const QString &path, QVector<float> &vertices, QVector<quint32> &indices)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Failed to open file: " << path;
        return;
    }
    const int firstVertex = vertices.size() / 3;
    QVector<quint32> faces;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Lines of fewer than four tokens are ignored, so a vertex needs three coordinates and a
        // face three corners; any other record matches neither branch.
        if (parts.size() < 4)
            continue;
        if (parts[0] == QLatin1String("v")) {
            for (int i = 1; i <= 3; ++i)
                vertices.append(parts[i].toFloat());
        } else if (parts[0] == QLatin1String("f")) {
            quint32 corner[3];
            bool valid = true;
            for (int i = 0; i < 3 && valid; ++i) {
                const QStringList pieces = parts[i + 1].split(QLatin1Char('/'), Qt::SkipEmptyParts);
                bool ok = false;
                // Only the number before the first slash counts, so "5/2/3" gives index 4. A zero,
                // a negative number or non-digits make the face invalid, and the loop then stops
                // reading its corners.
                const uint number = pieces.isEmpty() ? 0 : pieces[0].toUInt(&ok, 10);
                valid = ok && number > 0;
                corner[i] = number - 1;
            }
            if (valid)
                faces << corner[0] << corner[1] << corner[2];
        }
    }
    file.close();

    // Indices are checked against this file's vertices only once all are read,
    // because OBJ allows faces before the vertices they use.
    const quint32 fileVertices = quint32(vertices.size() / 3 - firstVertex);
    int skipped = 0;
    // A face is kept only if all three corners are below the number of vertices this file added:
    // with 8 vertices, a face naming vertex 9 (index 8) is dropped and counted.
    for (int i = 0; i + 2 < faces.size(); i += 3) {
        if (faces[i] < fileVertices && faces[i + 1] < fileVertices && faces[i + 2] < fileVertices)
            indices << faces[i] << faces[i + 1] << faces[i + 2];
        else
            ++skipped;
    }
    if (skipped > 0)
        qDebug() << "Skipped" << skipped << "faces with vertex numbers out of range in" << path;
}

void turnYUpToZUp(QVector<float> &vertices)
{
    const float angle = float(M_PI / 2.0);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // cos(pi/2) in float is a tiny nonzero value, so (0, 1, 0) becomes only about (0, 0, 1).
    for (int i = 0; i + 2 < vertices.size(); i += 3) {
        const float y = vertices[i + 1];
        const float z = vertices[i + 2];
        vertices[i + 1] = c * y - s * z;
        vertices[i + 2] = s * y + c * z;
    }
}

void scale(QVector<float> &vertices, float factor)
{
    for (float &v : vertices)
        v *= factor;
}

QVector<float> posed(const QVector<float> &model, float x, float y, float z, float yaw)
{
    QVector<float> out = model;
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // The yaw is in radians, counter-clockwise about Z, and is applied before the move: with yaw
    // pi/2, (1, 0, 0) goes to (0, 1, 0), then (x, y, z) is added.
    for (int i = 0; i + 2 < out.size(); i += 3) {
        const float vx = out[i];
        const float vy = out[i + 1];
        out[i] = c * vx - s * vy + x;
        out[i + 1] = s * vx + c * vy + y;
        out[i + 2] += z;
    }
    return out;
}

QVector<float> translated(const QVector<float> &vertices, float x, float y, float z)
{
    return posed(vertices, x, y, z, 0.0f);
}

void appendGridLines(float cellSize, int cellCount, QVector<float> &out)
{
    // half is half the grid's width: cellSize 1 and cellCount 4 give half 2 and lines at 2, 1, 0,
    // -1 and -2. Each pass adds one line parallel to Y and one parallel to X, three floats per
    // vertex.
    const float half = cellSize * 0.5f * cellCount;
    for (int i = 0; i <= cellCount; ++i) {
        const float d = half - i * cellSize;
        out << d << half << 0.0f << d << -half << 0.0f;
        out << half << d << 0.0f << -half << d << 0.0f;
    }
}

QVector<float> axisLines(float length)
{
    return {0, 0, 0, 1, 0, 0,  length, 0, 0, 1, 0, 0,
            0, 0, 0, 0, 1, 0,  0, length, 0, 0, 1, 0,
            0, 0, 0, 0, 0, 1,  0, 0, length, 0, 0, 1};
}

} // namespace SceneModels
