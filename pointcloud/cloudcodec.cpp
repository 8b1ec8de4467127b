#include "cloudcodec.h"

#include <QDebug>

#include <pcl/compression/octree_pointcloud_compression.h>
#include <pcl/point_cloud.h>
#include <pcl/point_types.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

namespace CloudCodec {

namespace {

// The intra-frame header PCL writes before the entropy-coded data: identifier,
// frame id (uint32), intra flag, voxel-grid flag, colour flag, point count
// (uint64), octree resolution (double), colour bit depth (uint8), point
// resolution (double), bounding box (six doubles).
const char kIdentifier[] = "<PCL-OCT-COMPRESSED>";
constexpr int kIdentifierSize = sizeof(kIdentifier) - 1;
constexpr int kIntraFlagAt = kIdentifierSize + 4;
constexpr int kHeaderSize = kIntraFlagAt + 3 + 8 + 8 + 1 + 8 + 6 * 8;

// Bounds that no cloud of this station comes near; past them a corrupt header
// would make the decoder allocate or recurse without useful result.
constexpr quint64 kMaxPoints = 50'000'000;
constexpr int kMaxTreeDepth = 21;
constexpr double kMaxCellsPerAxis = double(1u << kMaxTreeDepth);
constexpr quint64 kMaxTreeBytes = quint64(256) << 20;

template <typename T>
T readAt(const QByteArray &bytes, int offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

bool checkHeader(const QByteArray &bytes, QString *error)
{
    if (bytes.size() < kHeaderSize + 8 || !bytes.startsWith(kIdentifier)) {
        *error = QStringLiteral("not an octree-compressed cloud (no frame header)");
        return false;
    }
    int at = kIntraFlagAt;
    const quint8 intra = quint8(bytes[at++]);
    const quint8 voxelGrid = quint8(bytes[at++]);
    const quint8 colour = quint8(bytes[at++]);
    if (intra != 1) {
        *error = QStringLiteral("prediction frame without its preceding frames");
        return false;
    }
    if (voxelGrid > 1 || colour > 1) {
        *error = QStringLiteral("corrupt frame header (flags)");
        return false;
    }
    const quint64 points = readAt<quint64>(bytes, at);
    at += 8;
    const double octreeResolution = readAt<double>(bytes, at);
    at += 8;
    const quint8 colourBits = quint8(bytes[at++]);
    const double pointResolution = readAt<double>(bytes, at);
    at += 8;
    double box[6];
    for (double &b : box) {
        b = readAt<double>(bytes, at);
        at += 8;
    }
    if (points > kMaxPoints || colourBits > 8 || !std::isfinite(octreeResolution) || octreeResolution <= 0.0
        || !std::isfinite(pointResolution) || pointResolution <= 0.0) {
        *error = QStringLiteral("corrupt frame header (counts or resolutions)");
        return false;
    }
    // The first data size follows the header; each branch node takes one byte.
    const quint64 treeBytes = readAt<quint64>(bytes, kHeaderSize);
    if (treeBytes > kMaxTreeBytes || treeBytes > (points + 1) * (kMaxTreeDepth + 1)) {
        *error = QStringLiteral("corrupt frame (octree size)");
        return false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double extent = box[axis + 3] - box[axis];
        if (!std::isfinite(box[axis]) || !std::isfinite(box[axis + 3]) || extent < 0.0
            || extent / octreeResolution > kMaxCellsPerAxis) {
            *error = QStringLiteral("corrupt frame header (bounding box)");
            return false;
        }
    }
    return true;
}

} // namespace

bool decompress(const QByteArray &compressed, QByteArray *records, QString *error)
{
    records->clear();
    if (!checkHeader(compressed, error))
        return false;

    std::istringstream in(std::string(compressed.constData(), size_t(compressed.size())));
    // A stream that ends early throws instead of handing the decoder stale values.
    in.exceptions(std::ios::failbit | std::ios::badbit | std::ios::eofbit);
    pcl::io::OctreePointCloudCompression<pcl::PointXYZ> decoder;
    auto cloud = pcl::make_shared<pcl::PointCloud<pcl::PointXYZ>>();
    bool decoded = true;
    try {
        decoder.decodePointCloud(in, cloud);
    } catch (const std::exception &e) {
        qDebug().noquote() << "异常" << e.what();
        *error = QStringLiteral("octree decoder failed: %1").arg(QString::fromLocal8Bit(e.what()));
        decoded = false;
    }
    // After a failure the points decoded before it are still handed over.
    static_assert(sizeof(pcl::PointXYZ) == 16, "PointXYZ records are 16 bytes");
    records->resize(int(cloud->size() * sizeof(pcl::PointXYZ)));
    if (!cloud->empty())
        std::memcpy(records->data(), cloud->points.data(), size_t(records->size()));
    return decoded;
}

} // namespace CloudCodec
