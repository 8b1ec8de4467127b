#ifndef ROSBRIDGEDECODER_H
#define ROSBRIDGEDECODER_H

#include <QString>
#include <QVector>

// One decoded rosbridge message, ready for the scene setter of its kind.
struct DecodedMessage
{
    // False only for a kind without a parser: nothing is handed to the scene.
    bool ok = false;
    // What was wrong with the message, for the debug log; empty when nothing.
    QString note;
    // Kinds 1, 4: x, y, z, 0 per point. Kinds 3, 6: x, y, z per point.
    // Kind 2: x, y, z, roll, pitch, yaw. Kind 5: x, y, z, qx, qy, qz, qw.
    QVector<float> values;
};

// Decoding of the rosbridge JSON messages of the six topic kinds. Bodies are
// read leniently, as rosbridge peers expect: an absent, null or non-number
// value reads 0, a missing object or list reads empty, and a message that is
// no JSON at all reads as an empty body, so a cloud or path clears its layer
// and a pose goes to the origin. No offset or step from the message can make
// a read leave the cloud's bytes.
namespace RosbridgeDecoder {

// The "topic" of a message text, read without parsing the rest of it; empty
// when the text is not a JSON object or has no string "topic".
QString messageTopic(const QString &text);

// Decodes a whole message text of the given TopicKind. Clouds are
// octree-compressed when the topic name contains "compressed".
DecodedMessage decode(const QString &text, int kind);

} // namespace RosbridgeDecoder

#endif // ROSBRIDGEDECODER_H
