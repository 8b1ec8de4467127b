/*
 * Exercises the scene geometry helpers: the OBJ reader that fills flat vertex and triangle-index
 * lists, the Y-up to Z-up turn and the uniform scale applied to the bundled models, posing a model
 * by position and yaw, and the grid and axis line builders. Vertex lists are flat x, y, z triples
 * throughout. The local Extent helper measures them so the tests can check model sizes.
 */
#include "scenemodels.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Holds the axis-aligned bounds of a flat vertex list. The first vertex replaces the ±1e9 starting
// values; an empty list leaves every size negative.
struct Extent
{
    float min[3] = {1e9f, 1e9f, 1e9f};
    float max[3] = {-1e9f, -1e9f, -1e9f};
    float size(int axis) const { return max[axis] - min[axis]; }
};

Extent extentOf(const QVector<float> &vertices)
{
    Extent e;
    // Stops before a trailing incomplete triple, so only whole vertices are measured.
    for (int i = 0; i + 2 < vertices.size(); i += 3) {
        for (int a = 0; a < 3; ++a) {
            e.min[a] = std::min(e.min[a], vertices[i + a]);
            e.max[a] = std::max(e.max[a], vertices[i + a]);
        }
    }
    return e;
}

} // namespace

class TestSceneModels : public QObject
{
    Q_OBJECT
private slots:
    void objReading_data();
    void objReading();
    void missingFileLeavesListsAlone();
    void resourceModelsHaveTheirSizes();
    void vehicleTurnsWithYaw();
    void gridAndAxes();
};

void TestSceneModels::objReading_data()
{
    QTest::addColumn<QString>("obj");
    QTest::addColumn<QVector<float>>("vertices");
    QTest::addColumn<QVector<quint32>>("indices");

    const QString square = QStringLiteral("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n");
    const QVector<float> squareVertices{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // Face numbers are 1-based in the file and 0-based in the index list, so f 1 2 3 becomes 0, 1,
    // 2.
    QTest::newRow("plain triangle")
        << square + QStringLiteral("f 1 2 3\n") << squareVertices << QVector<quint32>{0, 1, 2};
    // Only the number before the first slash counts, so both corner forms give the same indices as
    // plain numbers.
    QTest::newRow("vertex//normal and v/t/n corners")
        << square + QStringLiteral("vn 0 0 1\nvt 0 0\nf 1//1 2//1 3//1\nf 1/1/1 3/1/1 4/1/1\n") << squareVertices
        << QVector<quint32>{0, 1, 2, 0, 2, 3};
    // Faces with more than three corners are not split: corners after the third are dropped.
    QTest::newRow("quad keeps its first three corners")
        << square + QStringLiteral("f 1 2 3 4\n") << squareVertices << QVector<quint32>{0, 1, 2};
    // Only the tab-separated and padded v lines have three coordinates and are read. v 1 2 and f 1
    // 1 are too short and are skipped, as are the other record types.
    QTest::newRow("short lines, tabs, comments and extra spaces")
        << QStringLiteral("# model\nv 1 2\nv\t1\t2\t3\n  v   4  5   6  \no name\ns off\nf 1 1\nusemtl x\n")
        << QVector<float>{4, 5, 6} << QVector<quint32>{};
    QTest::newRow("unreadable coordinate reads 0")
        << QStringLiteral("v 1 abc 3\n") << QVector<float>{1, 0, 3} << QVector<quint32>{};
    // Only f 2 3 4 is kept. 5 is beyond the four vertices, 0 and negative numbers are out of
    // range, 0x2 is not decimal, and a b c are not numbers.
    QTest::newRow("faces naming absent, zero, negative or non-decimal vertices are skipped")
        << square + QStringLiteral("f 1 2 5\nf 0 1 2\nf -1 -2 -3\nf 1 0x2 3\nf a b c\nf 2 3 4\n") << squareVertices
        << QVector<quint32>{1, 2, 3};
    // A face may come before the vertices it names and is still kept.
    QTest::newRow("face before its vertices")
        << QStringLiteral("f 1 2 3\n") + square << squareVertices << QVector<quint32>{0, 1, 2};
}

void TestSceneModels::objReading()
{
    QFETCH(QString, obj);
    QFETCH(QVector<float>, vertices);
    QFETCH(QVector<quint32>, indices);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("m.obj")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(obj.toUtf8());
    file.close();

    QVector<float> gotVertices;
    QVector<quint32> gotIndices;
    SceneModels::loadObjModel(file.fileName(), gotVertices, gotIndices);
    QCOMPARE(gotVertices, vertices);
    QCOMPARE(gotIndices, indices);
}

void TestSceneModels::missingFileLeavesListsAlone()
{
    QVector<float> vertices{1, 2, 3};
    QVector<quint32> indices{0, 0, 0};
    // Expects the debug line printed for a file that can't be opened, and keeps it out of the test
    // output.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Failed to open file: ")));
    SceneModels::loadObjModel(QStringLiteral("/nonexistent/model.obj"), vertices, indices);
    QCOMPARE(vertices, (QVector<float>{1, 2, 3}));
    QCOMPARE(indices, (QVector<quint32>{0, 0, 0}));
}

void TestSceneModels::resourceModelsHaveTheirSizes()
{
    // Registers the compiled-in model resources so that the :/ paths below can be opened.
    Q_INIT_RESOURCE(pointcloud_models);
    QVector<float> vehicle;
    QVector<quint32> vehicleIndices;
    SceneModels::loadObjModel(QStringLiteral(":/resources/model/k770.obj"), vehicle, vehicleIndices);
    QVERIFY(!vehicleIndices.isEmpty());
    QCOMPARE(vehicleIndices.size() % 3, 0);
    // Y-up in the file: 0.8 long (X), 0.25 high (Y), 0.5 wide (Z).
    Extent e = extentOf(vehicle);
    QVERIFY(std::abs(e.size(0) - 0.8f) < 0.01f);
    QVERIFY(std::abs(e.size(1) - 0.25f) < 0.01f);
    QVERIFY(std::abs(e.size(2) - 0.5f) < 0.01f);
    // After the turn, the old Z width becomes the Y extent and the old Y height becomes Z, with
    // the lowest point at ground level.
    SceneModels::turnYUpToZUp(vehicle);
    e = extentOf(vehicle);
    QVERIFY(std::abs(e.size(1) - 0.5f) < 0.01f);
    QVERIFY(std::abs(e.size(2) - 0.25f) < 0.01f);
    QVERIFY(e.min[2] > -0.01f);   // stands on the ground, roof up

    QVector<float> ball;
    QVector<quint32> ballIndices;
    SceneModels::loadObjModel(QStringLiteral(":/resources/model/ball.obj"), ball, ballIndices);
    QVERIFY(!ballIndices.isEmpty());
    // After scaling by 0.02, every ball vertex must lie 0.1 from the origin, so the ball in the
    // file has radius 5.
    SceneModels::scale(ball, 0.02f);
    for (int i = 0; i + 2 < ball.size(); i += 3)
        QVERIFY(std::abs(std::hypot(ball[i], ball[i + 1], ball[i + 2]) - 0.1f) < 1e-4f);
}

void TestSceneModels::vehicleTurnsWithYaw()
{
    const QVector<float> model{1, 0, 0, 0, 0, 0.5f};
    // A yaw of π/2 turns (1,0,0) into (0,1,0) about Z. The vertex at (0,0,0.5) lies on that axis
    // and keeps its height.
    const QVector<float> turned = SceneModels::posed(model, 0, 0, 0, float(M_PI / 2));
    QVERIFY(std::abs(turned[0]) < 1e-6f);
    QCOMPARE(turned[1], 1.0f);
    QCOMPARE(turned[5], 0.5f);
    // With zero yaw, posing only adds the position, exactly as translated does: (1,0,0) moves to
    // (3,3,4) and (0,0,0.5) to (2,3,4.5).
    const QVector<float> moved = SceneModels::posed(model, 2, 3, 4, 0);
    QCOMPARE(moved, (QVector<float>{3, 3, 4, 2, 3, 4.5f}));
    QCOMPARE(SceneModels::translated(model, 2, 3, 4), moved);
}

void TestSceneModels::gridAndAxes()
{
    QVector<float> grid;
    SceneModels::appendGridLines(1.0f, 30, grid);
    // 30 cells of size 1 need 31 lines in each of two directions, each line with two endpoints of
    // three floats: 372 floats.
    QCOMPARE(grid.size(), 31 * 2 * 2 * 3);
    // The grid spans ±15, half of 30 × 1. The first line runs along Y at x = 15, and the last runs
    // along X at y = -15.
    QCOMPARE(grid.mid(0, 6), (QVector<float>{15, 15, 0, 15, -15, 0}));
    QCOMPARE(grid.mid(grid.size() - 6), (QVector<float>{15, -15, 0, -15, -15, 0}));
    grid.clear();
    // A negative cell count appends nothing.
    SceneModels::appendGridLines(1.0f, -1, grid);
    QVERIFY(grid.isEmpty());

    const QVector<float> axes = SceneModels::axisLines(2.0f);
    // 36 floats make six vertices of six floats each. Each vertex gives its position and then the
    // unit vector of its axis, for example (2,0,0) followed by (1,0,0).
    QCOMPARE(axes.size(), 36);
    QCOMPARE(axes.mid(6, 6), (QVector<float>{2, 0, 0, 1, 0, 0}));
    QCOMPARE(axes.mid(30, 6), (QVector<float>{0, 0, 2, 0, 0, 1}));
}

QTEST_GUILESS_MAIN(TestSceneModels)
#include "tst_scenemodels.moc"
