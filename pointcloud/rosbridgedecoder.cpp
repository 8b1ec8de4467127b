#include "rosbridgedecoder.h"

#include "base64decoder.h"
#include "cloudcodec.h"
#include "jsonmemberscanner.h"
#include "topickind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace RosbridgeDecoder {

namespace {

// Walks a path of object keys; a missing or non-object step reads as empty.
QJsonObject objectAt(const QJsonObject &root, std::initializer_list<const char *> path)
{
    QJsonObject current = root;
    for (const char *key : path)
        current = current.value(QLatin1String(key)).toObject();
    return current;
}

void appendNumbers(const QJsonObject &object, std::initializer_list<const char *> keys, QVector<float> *out)
{
    for (const char *key : keys)
        out->append(float(object.value(QLatin1String(key)).toDouble()));
}

// Kinds 3 and 6: a list of elements, each with x, y, z under elementPath.
QVector<float> pointList(const QJsonObject &msg, const char *listKey, std::initializer_list<const char *> elementPath)
{
    const QJsonArray array = msg.value(QLatin1String(listKey)).toArray();
    QVector<float> points;
    points.reserve(array.size() * 3);
    for (const QJsonValue &element : array)
        appendNumbers(objectAt(element.toObject(), elementPath), {"x", "y", "z"}, &points);
    return points;
}

// The first three "fields" are x, y, z whatever their names; with none the
// records are PCL's PointXYZ.
void readOffsets(const QJsonObject &msg, int offsets[3])
{
    const QJsonArray fields = msg.value(QLatin1String("fields")).toArray();
    for (int i = 0; i < 3; ++i)
        offsets[i] = fields.isEmpty() ? 4 * i : fields.at(i).toObject().value(QLatin1String("offset")).toInt(0);
}

// Read as QVariant::toUInt reads it (a number rounded and cut to 32 bits, a
// numeric text parsed), but without its undefined conversion of a number
// beyond 64 bits, which reads 0 here.
quint32 readStep(const QJsonObject &msg)
{
    const QJsonValue value = msg.value(QLatin1String("point_step"));
    quint32 step = 0;
    if (!value.isDouble())
        step = value.toVariant().toUInt();
    else if (std::abs(value.toDouble()) < 9.0e18)
        step = quint32(quint64(qRound64(value.toDouble())));
    return step == 0 ? 16 : step;
}

// x, y, z as little-endian floats at the three offsets of every step bytes;
// trailing bytes short of a step are ignored. A point with a coordinate
// outside the bytes (a negative offset on the first points, one past the end
// on the last) is skipped; such points lie at the two ends, so the points
// read are one run.
QVector<float> cloudPoints(const QByteArray &records, quint32 step, const int offsets[3])
{
    const qint64 size = records.size();
    qint64 first = 0;
    qint64 end = size / step;
    for (int i = 0; i < 3; ++i) {
        const qint64 offset = offsets[i];
        if (offset < 0)
            first = std::max(first, (-offset + step - 1) / step);
        const qint64 room = size - qint64(sizeof(float)) - offset;
        end = room < 0 ? 0 : std::min(end, room / step + 1);
    }
    // A list of floats must fit one QVector: a cloud beyond that is cut off.
    constexpr qint64 kMaxPoints = (INT_MAX / qint64(sizeof(float)) - 64) / 4;
    end = std::min(end, first + kMaxPoints);
    QVector<float> points;
    if (first >= end)
        return points;
    points.resize(int((end - first) * 4));
    float *out = points.data();
    const char *base = records.constData() + first * step;
    for (qint64 i = first; i < end; ++i, base += step) {
        std::memcpy(out++, base + offsets[0], sizeof(float));
        std::memcpy(out++, base + offsets[1], sizeof(float));
        std::memcpy(out++, base + offsets[2], sizeof(float));
        *out++ = 0.0f;
    }
    return points;
}

QVector<float> decodeCloud(const QJsonObject &msg, bool compressed, QStringView base64, QString *note)
{
    int offsets[3];
    readOffsets(msg, offsets);
    QByteArray records = decodeBase64(base64);
    if (compressed && !records.isEmpty()) {
        QByteArray decompressed;
        CloudCodec::decompress(records, &decompressed, note);
        records = decompressed;
    }
    return cloudPoints(records, readStep(msg), offsets);
}

QVector<float> vehicleMeshPose(const QJsonObject &msg)
{
    QVector<float> values;
    QVector<float> q;
    appendNumbers(objectAt(msg, {"pose", "position"}), {"x", "y", "z"}, &values);
    appendNumbers(objectAt(msg, {"pose", "orientation"}), {"w", "x", "y", "z"}, &q);
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    // Products in single precision, doubling and trigonometry in double.
    const float roll = float(std::atan2(2.0 * double(w * x + y * z), 1.0 - 2.0 * double(x * x + y * y)));
    const float pitch = float(std::asin(2.0 * double(w * y - z * x)));
    const float yaw = float(std::atan2(2.0 * double(w * z + x * y), 1.0 - 2.0 * double(y * y + z * z)));
    values << roll << pitch << yaw;
    return values;
}

QVector<float> odomPose(const QJsonObject &msg)
{
    const QJsonObject pose = objectAt(msg, {"pose", "pose"});
    QVector<float> values;
    appendNumbers(pose.value(QLatin1String("position")).toObject(), {"x", "y", "z"}, &values);
    appendNumbers(pose.value(QLatin1String("orientation")).toObject(), {"x", "y", "z", "w"}, &values);
    return values;
}

} // namespace

QString messageTopic(const QString &text)
{
    return JsonMemberScanner::stringValue(JsonMemberScanner(text).member(QLatin1String("topic")));
}

DecodedMessage decode(const QString &text, int kind)
{
    DecodedMessage result;
    if (kind < GridMapCloud || kind > Trajectory) {
        result.note = QStringLiteral("unknown topic kind %1").arg(kind);
        return result;
    }
    result.ok = true;
    // A cloud's data string is megabytes of base64: it is decoded where it
    // lies, and only the rest of the message is parsed. Data with escapes
    // (none in base64 as rosbridge writes it) takes the full parse.
    const bool cloud = kind == GridMapCloud || kind == OctomapCloud;
    QString parsedText = text;
    QStringView cloudData;
    if (cloud) {
        const QStringView msg = JsonMemberScanner(text).member(QLatin1String("msg"));
        const QStringView data = JsonMemberScanner(msg).member(QLatin1String("data"));
        if (data.size() >= 2 && data.front() == QLatin1Char('"') && !data.contains(QLatin1Char('\\'))) {
            const qsizetype start = data.utf16() - QStringView(text).utf16();
            cloudData = data.mid(1, data.size() - 2);
            parsedText = text.left(int(start)) + QStringLiteral("\"\"") + text.mid(int(start + data.size()));
        }
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(parsedText.toUtf8(), &parseError);
    const QJsonObject root = document.object();
    const QJsonObject body = root.value(QLatin1String("msg")).toObject();
    if (parseError.error != QJsonParseError::NoError) {
        result.note = QStringLiteral("not JSON (%1), read as an empty body").arg(parseError.errorString());
        cloudData = QStringView();
    } else if (!root.value(QLatin1String("msg")).isObject()) {
        result.note = QStringLiteral("no \"msg\" object, read as an empty body");
    }
    switch (kind) {
    case GridMapCloud:
    case OctomapCloud: {
        const bool compressed = root.value(QLatin1String("topic")).toString().contains(QLatin1String("compressed"));
        const QString data = cloudData.isNull() ? body.value(QLatin1String("data")).toString() : QString();
        result.values = decodeCloud(body, compressed, cloudData.isNull() ? QStringView(data) : cloudData, &result.note);
        break;
    }
    case VehicleMeshPose:
        result.values = vehicleMeshPose(body);
        break;
    case OptimalList:
        result.values = pointList(body, "points", {});
        break;
    case OdomPose:
        result.values = odomPose(body);
        break;
    case Trajectory:
        result.values = pointList(body, "poses", {"pose", "position"});
        break;
    }
    return result;
}

} // namespace RosbridgeDecoder
