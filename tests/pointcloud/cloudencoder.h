#ifndef CLOUDENCODER_H
#define CLOUDENCODER_H

#include <QByteArray>
#include <QVector>

// Test helpers that build rosbridge point clouds, plain or compressed with
// PCL's own octree encoder.
namespace CloudEncoder {

// x, y, z per point -> PCL octree-compressed bytes (one intra frame).
QByteArray compress(const QVector<float> &xyz);

// x, y, z per point -> 16-byte PointXYZ-like records.
QByteArray records(const QVector<float> &xyz);

// A rosbridge "publish" message of a sensor_msgs/PointCloud2 on the topic.
QString cloudMessage(const QString &topic, const QByteArray &data, int pointStep = 16);

} // namespace CloudEncoder

#endif // CLOUDENCODER_H
