/*
 * Builds point-cloud test input from flat x, y, z floats: either PCL octree-compressed bytes or
 * raw 16-byte records. cloudMessage() wraps either form in a rosbridge publish message carrying a
 * PointCloud2 with base64 data. Both encoders ignore trailing floats that do not complete a point.
 */
#include "cloudencoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <pcl/compression/octree_pointcloud_compression.h>
#include <pcl/point_cloud.h>
#include <pcl/point_types.h>

#include <cstring>
#include <sstream>

namespace CloudEncoder {

QByteArray compress(const QVector<float> &xyz)
{
    auto cloud = pcl::make_shared<pcl::PointCloud<pcl::PointXYZ>>();
    for (int i = 0; i + 2 < xyz.size(); i += 3)
        cloud->push_back(pcl::PointXYZ(xyz[i], xyz[i + 1], xyz[i + 2]));
    pcl::io::OctreePointCloudCompression<pcl::PointXYZ> encoder;
    std::stringstream out;
    encoder.encodePointCloud(cloud, out);
    const std::string bytes = out.str();
    return QByteArray(bytes.data(), int(bytes.size()));
}

QByteArray records(const QVector<float> &xyz)
{
    // Each point takes 16 bytes: x, y and z as floats in host byte order, then four zero bytes.
    // For example, {1,2,3,4,5,6} gives 32 bytes.
    QByteArray out(xyz.size() / 3 * 16, '\0');
    for (int i = 0; i + 2 < xyz.size(); i += 3)
        std::memcpy(out.data() + i / 3 * 16, xyz.constData() + i, 12);
    return out;
}

QString cloudMessage(const QString &topic, const QByteArray &data, int pointStep)
{
    QJsonArray fields;
    int offset = 0;
    for (const char *name : {"x", "y", "z"}) {
        // The fields sit at offsets 0, 4 and 8 with datatype 7, which sensor_msgs/PointField
        // defines as FLOAT32.
        fields.append(QJsonObject{{"name", name}, {"offset", offset}, {"datatype", 7}, {"count", 1}});
        offset += 4;
    }
    const QJsonObject msg{{"header", QJsonObject{{"frame_id", "world"}}},
                          {"height", 1},
                          {"width", data.size() / pointStep},
                          {"fields", fields},
                          {"is_bigendian", false},
                          {"point_step", pointStep},
                          {"row_step", data.size()},
                          {"data", QString::fromLatin1(data.toBase64())},
                          {"is_dense", true}};
    const QJsonObject root{{"op", "publish"}, {"topic", topic}, {"msg", msg}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace CloudEncoder
