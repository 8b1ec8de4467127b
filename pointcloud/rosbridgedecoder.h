#ifndef ROSBRIDGEDECODER_H
#define ROSBRIDGEDECODER_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QVector>

// One decoded rosbridge message, ready for the scene setter of its kind.
struct DecodedMessage
{
    bool ok = false;
    QString error;          // why the message was dropped, when !ok
    // Kinds 1, 4: x, y, z, 0 per point. Kinds 3, 6: x, y, z per point.
    // Kind 2: x, y, z, roll, pitch, yaw. Kind 5: x, y, z, qx, qy, qz, qw.
    QVector<float> values;
};

// Decoding of the rosbridge JSON messages of the six topic kinds. Every value
// from the network is checked: a message with a missing or mistyped field is
// dropped with a reason rather than read as zeros, and no count, offset or
// step can make a read leave the data.
namespace RosbridgeDecoder {

// The "topic" of a message text, read without parsing the rest of it; empty
// when the text is not a JSON object or has no string "topic".
QString messageTopic(const QString &text);

// Decodes a whole message text of the given TopicKind. Clouds are
// octree-compressed when the topic name contains "compressed".
DecodedMessage decode(const QString &text, int kind);

DecodedMessage decodeCloud(const QJsonObject &msg, bool compressed);
// A cloud whose base64 data is given apart from the rest of its body.
DecodedMessage decodeCloudData(const QJsonObject &msg, bool compressed, QStringView base64);
DecodedMessage decodeVehicleMeshPose(const QJsonObject &msg);
DecodedMessage decodeOptimalList(const QJsonObject &msg);
DecodedMessage decodeOdomPose(const QJsonObject &msg);
DecodedMessage decodeTrajectory(const QJsonObject &msg);

// Points of raw cloud records: x, y, z as little-endian floats at the three
// offsets of every step bytes; trailing bytes short of a step are ignored.
// Each offset must leave its float inside the record.
bool extractPoints(const QByteArray &records, int step, const int offsets[3], QVector<float> *points,
                   QString *error);

} // namespace RosbridgeDecoder

#endif // ROSBRIDGEDECODER_H
