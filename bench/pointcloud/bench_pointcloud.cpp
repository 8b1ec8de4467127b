// Decode and draw throughput of the 3D view for a 100,000-point cloud, plain
// and octree-compressed (bench_rosbridgefeed feeds the whole view at 10 Hz).
// Needs an X display (run under xvfb-run):
//   xvfb-run -a build/bench/pointcloud/bench_pointcloud
#include "cloudcodec.h"
#include "cloudencoder.h"
#include "opengl_widget.h"
#include "rosbridgedecoder.h"
#include "topickind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPoints = 100000;

// Occupied cells of a 5 cm map over 20 m x 20 m x 3 m, as a planner sends them.
QVector<float> mapCloud(quint32 seed)
{
    // A fixed seed gives the same cloud on every run, so plain and compressed figures are
    // comparable.
    QRandomGenerator random(seed);
    QVector<float> xyz;
    xyz.reserve(kPoints * 3);
    for (int i = 0; i < kPoints; ++i) {
        // x and y are 0.05 m steps from -10 to 9.95 m, and z runs from 0 to 2.95 m. Cells are
        // drawn at random, so some points repeat.
        xyz << float(random.bounded(400)) * 0.05f - 10.0f << float(random.bounded(400)) * 0.05f - 10.0f
            << float(random.bounded(60)) * 0.05f;
    }
    return xyz;
}

// The same count as contiguous surfaces: walls of a 5 cm map, 3 m high.
QVector<float> wallCloud()
{
    QVector<float> xyz;
    xyz.reserve(kPoints * 3);
    // Each wall has 400 x 60 = 24,000 points, so 100,000 points fill four walls and 4,000 points
    // of a fifth. Walls sit at -10, -5, 0, 5 and 10 m; even walls run along x and odd walls along
    // y.
    for (int i = 0; xyz.size() < kPoints * 3; ++i) {
        const int wall = i / (400 * 60);
        const float along = float(i % 400) * 0.05f - 10.0f;
        const float z = float(i / 400 % 60) * 0.05f;
        const float across = float(wall) * 5.0f - 10.0f;
        if (wall % 2 == 0)
            xyz << along << across << z;
        else
            xyz << across << along << z;
    }
    return xyz;
}

struct Figures
{
    double meanMs = 0;
    double minMs = 0;
};

template <typename F>
Figures timeIt(int runs, F &&body)
{
    QVector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        ms << timer.nsecsElapsed() / 1e6;
    }
    double sum = 0;
    for (double m : ms)
        sum += m;
    return {sum / ms.size(), *std::min_element(ms.begin(), ms.end())};
}

// One full paint of the scene, read back so that the renderer has finished.
Figures frameTime(opengl_widget &scene, int frames)
{
    // grabFramebuffer paints the scene and reads the pixels back, so the time includes all
    // drawing.
    return timeIt(frames, [&] { scene.grabFramebuffer(); });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString plainTopic = QStringLiteral("/uav1_ego_planner_node/grid_map/occupancy_inflate");
    const QString compressedTopic = plainTopic + QStringLiteral("/compressed");
    const QVector<float> xyz = mapCloud(1);
    const QString plain = CloudEncoder::cloudMessage(plainTopic, CloudEncoder::records(xyz));
    const QByteArray compressedBytes = CloudEncoder::compress(xyz);
    const QString compressed = CloudEncoder::cloudMessage(compressedTopic, compressedBytes);
    std::printf("cloud: %d points; message %.1f KiB plain, %.1f KiB compressed (%d bytes of octree data)\n", kPoints,
                plain.size() / 1024.0, compressed.size() / 1024.0, compressedBytes.size());

    for (const auto &[name, text] : {std::pair{"plain", plain}, std::pair{"compressed", compressed}}) {
        int points = 0;
        // Times the topic lookup alone, to separate it from the full decode below.
        const Figures topic = timeIt(20, [&] { points += RosbridgeDecoder::messageTopic(text).size(); });
        // Decoded values hold four floats per point, so dividing by 4 gives the point count.
        const Figures decode = timeIt(20, [&] { points = RosbridgeDecoder::decode(text, GridMapCloud).values.size() / 4; });
        // points / ms / 1e3 gives millions of points per second: 100,000 points in 10 ms gives 10
        // M/s.
        std::printf("decode %-10s: %7.2f ms per cloud (min %.2f), %5.1f M points/s; topic read %.2f ms; %d points\n",
                    name, decode.meanMs, decode.minMs, points / decode.meanMs / 1e3, topic.meanMs, points);
    }
    QByteArray records;
    QString error;
    // Times the octree decompression on its own, the part of the compressed decode spent outside
    // the message handling.
    const Figures octree = timeIt(20, [&] { CloudCodec::decompress(compressedBytes, &records, &error); });
    std::printf("  of which PCL octree decoding: %.2f ms (min %.2f)\n", octree.meanMs, octree.minMs);
    // Contiguous walls give an octree with different occupancy from the scattered cells, so this
    // shows how decode cost depends on cloud shape.
    const QString walls = CloudEncoder::cloudMessage(compressedTopic, CloudEncoder::compress(wallCloud()));
    const Figures wallDecode = timeIt(20, [&] { RosbridgeDecoder::decode(walls, GridMapCloud); });
    std::printf("decode compressed walls (%.1f KiB): %.2f ms per cloud (min %.2f), %.1f M points/s\n",
                walls.size() / 1024.0, wallDecode.meanMs, wallDecode.minMs, kPoints / wallDecode.meanMs / 1e3);

    opengl_widget scene;
    scene.resize(800, 600);
    scene.show();
    QElapsedTimer wait;
    wait.start();
    // show() does not create the OpenGL context at once, so events are processed for up to 5 s
    // until the widget is valid.
    while (!scene.isValid() && wait.elapsed() < 5000)
        app.processEvents();
    if (!scene.isValid()) {
        std::printf("no OpenGL context: run under an X display (xvfb-run -a)\n");
        return 1;
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char *>(
                                      scene.context()->functions()->glGetString(GL_RENDERER)));
    // Baseline cost of a frame with nothing loaded.
    const Figures empty = frameTime(scene, 30);
    std::printf("frame (with read-back), empty scene: %6.2f ms (min %.2f)\n", empty.meanMs, empty.minMs);
    QVector<float> cloud = RosbridgeDecoder::decode(plain, GridMapCloud).values;
    scene.setGridMapCloud(cloud);
    const Figures one = frameTime(scene, 30);
    std::printf("frame, 100k grid map                : %6.2f ms (min %.2f), %.0f frames/s, %.1f M points drawn/s\n", one.meanMs,
                one.minMs, 1000.0 / one.meanMs, kPoints / one.meanMs / 1e3);
    // The same cloud is loaded as the octomap too, so the frame draws 200,000 points.
    scene.setOctomapCloud(cloud);
    const Figures two = frameTime(scene, 30);
    std::printf("frame, 100k grid map + 100k octomap : %6.2f ms (min %.2f), %.0f frames/s\n", two.meanMs, two.minMs,
                1000.0 / two.meanMs);

    return 0;
}
