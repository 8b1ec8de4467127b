#include "rosbridgedecoder.h"

#include "base64decoder.h"
#include "cloudcodec.h"
#include "jsonmemberscanner.h"
#include "topickind.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstring>

namespace RosbridgeDecoder {

namespace {

DecodedMessage failure(const QString &error)
{
    DecodedMessage result;
    result.error = error;
    return result;
}

DecodedMessage success(QVector<float> values)
{
    DecodedMessage result;
    result.ok = true;
    result.values = std::move(values);
    return result;
}

// Walks a path of object keys; false when a step is missing or not an object.
bool objectAt(const QJsonObject &root, std::initializer_list<const char *> path, QJsonObject *out)
{
    QJsonObject current = root;
    for (const char *key : path) {
        const QJsonValue next = current.value(QLatin1String(key));
        if (!next.isObject())
            return false;
        current = next.toObject();
    }
    *out = current;
    return true;
}

bool readNumbers(const QJsonObject &object, std::initializer_list<const char *> keys, QVector<float> *out)
{
    for (const char *key : keys) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble())
            return false;
        out->append(float(value.toDouble()));
    }
    return true;
}

// Kinds 3 and 6: a list of elements, each with x, y, z under elementPath.
DecodedMessage decodePointList(const QJsonObject &msg, const char *listKey,
                               std::initializer_list<const char *> elementPath)
{
    const QJsonValue list = msg.value(QLatin1String(listKey));
    if (!list.isArray())
        return failure(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(listKey)));
    const QJsonArray array = list.toArray();
    QVector<float> points;
    points.reserve(array.size() * 3);
    for (const QJsonValue &element : array) {
        QJsonObject position;
        if (!element.isObject() || !objectAt(element.toObject(), elementPath, &position)
            || !readNumbers(position, {"x", "y", "z"}, &points))
            return failure(QStringLiteral("a point of \"%1\" has no numeric x, y, z").arg(QLatin1String(listKey)));
    }
    return success(points);
}

bool readOffsets(const QJsonObject &msg, int offsets[3], QString *error)
{
    offsets[0] = 0;
    offsets[1] = 4;
    offsets[2] = 8;
    if (!msg.contains(QLatin1String("fields")))
        return true;
    const QJsonValue fieldsValue = msg.value(QLatin1String("fields"));
    if (!fieldsValue.isArray()) {
        *error = QStringLiteral("\"fields\" is not a list");
        return false;
    }
    const QJsonArray fields = fieldsValue.toArray();
    if (fields.isEmpty())
        return true;
    if (fields.size() < 3) {
        *error = QStringLiteral("\"fields\" names fewer than three coordinates");
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const QJsonValue offset = fields[i].toObject().value(QLatin1String("offset"));
        const double number = offset.toDouble(-1.0);
        if (!offset.isDouble() || number < 0.0 || number > 65535.0 || number != std::floor(number)) {
            *error = QStringLiteral("field %1 has no valid \"offset\"").arg(i);
            return false;
        }
        offsets[i] = int(number);
    }
    return true;
}

bool readStep(const QJsonObject &msg, int *step, QString *error)
{
    *step = 16;
    if (!msg.contains(QLatin1String("point_step")))
        return true;
    const QJsonValue value = msg.value(QLatin1String("point_step"));
    const double number = value.toDouble(-1.0);
    if (!value.isDouble() || number < 0.0 || number > 65535.0 || number != std::floor(number)) {
        *error = QStringLiteral("\"point_step\" is not a valid byte count");
        return false;
    }
    if (number > 0.0)
        *step = int(number);
    return true;
}

} // namespace

QString messageTopic(const QString &text)
{
    return JsonMemberScanner::stringValue(JsonMemberScanner(text).member(QLatin1String("topic")));
}

DecodedMessage decode(const QString &text, int kind)
{
    // A cloud's data string is megabytes of base64: it is decoded where it
    // lies, and only the rest of the message is parsed. Data with escapes
    // (none in base64 as rosbridge writes it) takes the full parse.
    QString parsedText = text;
    QStringView cloudData;
    if (kind == GridMapCloud || kind == OctomapCloud) {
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
    if (parseError.error != QJsonParseError::NoError)
        return failure(QStringLiteral("not JSON: %1").arg(parseError.errorString()));
    if (!document.isObject())
        return failure(QStringLiteral("not a JSON object"));
    const QJsonObject root = document.object();
    const QJsonValue msg = root.value(QLatin1String("msg"));
    if (!msg.isObject())
        return failure(QStringLiteral("no \"msg\" object"));
    const QJsonObject body = msg.toObject();
    switch (kind) {
    case GridMapCloud:
    case OctomapCloud: {
        const QString topic = root.value(QLatin1String("topic")).toString();
        const bool compressed = topic.contains(QLatin1String("compressed"), Qt::CaseSensitive);
        return cloudData.isNull() ? decodeCloud(body, compressed) : decodeCloudData(body, compressed, cloudData);
    }
    case VehicleMeshPose:
        return decodeVehicleMeshPose(body);
    case OptimalList:
        return decodeOptimalList(body);
    case OdomPose:
        return decodeOdomPose(body);
    case Trajectory:
        return decodeTrajectory(body);
    default:
        return failure(QStringLiteral("unknown topic kind %1").arg(kind));
    }
}

bool extractPoints(const QByteArray &records, int step, const int offsets[3], QVector<float> *points,
                   QString *error)
{
    for (int i = 0; i < 3; ++i) {
        if (step <= 0 || offsets[i] < 0 || offsets[i] > step - int(sizeof(float))) {
            *error = QStringLiteral("field offset %1 lies outside the %2-byte point").arg(offsets[i]).arg(step);
            return false;
        }
    }
    const int count = records.size() / step;
    points->resize(count * 4);
    float *out = points->data();
    const char *base = records.constData();
    for (int i = 0; i < count; ++i, base += step) {
        std::memcpy(out++, base + offsets[0], sizeof(float));
        std::memcpy(out++, base + offsets[1], sizeof(float));
        std::memcpy(out++, base + offsets[2], sizeof(float));
        *out++ = 0.0f;
    }
    return true;
}

DecodedMessage decodeCloud(const QJsonObject &msg, bool compressed)
{
    const QJsonValue data = msg.value(QLatin1String("data"));
    if (!data.isString())
        return failure(QStringLiteral("\"data\" is not base64 text"));
    return decodeCloudData(msg, compressed, data.toString());
}

DecodedMessage decodeCloudData(const QJsonObject &msg, bool compressed, QStringView base64)
{
    QString error;
    int offsets[3];
    int step = 16;
    if (!readOffsets(msg, offsets, &error) || !readStep(msg, &step, &error))
        return failure(error);
    QByteArray records;
    if (!decodeBase64(base64, &records))
        return failure(QStringLiteral("\"data\" is not valid base64"));
    if (compressed && !records.isEmpty()) {
        QByteArray decompressed;
        if (!CloudCodec::decompress(records, &decompressed, &error))
            return failure(error);
        records = decompressed;
    }
    QVector<float> points;
    if (!extractPoints(records, step, offsets, &points, &error))
        return failure(error);
    // An empty cloud says nothing about the map; the last one stays shown.
    if (points.isEmpty())
        return failure(QStringLiteral("cloud without a single point"));
    return success(points);
}

DecodedMessage decodeVehicleMeshPose(const QJsonObject &msg)
{
    QJsonObject position;
    QJsonObject orientation;
    QVector<float> values;
    QVector<float> q;
    if (!objectAt(msg, {"pose", "position"}, &position) || !objectAt(msg, {"pose", "orientation"}, &orientation)
        || !readNumbers(position, {"x", "y", "z"}, &values) || !readNumbers(orientation, {"w", "x", "y", "z"}, &q))
        return failure(QStringLiteral("pose without numeric position and orientation"));
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    // Products in single precision, doubling and trigonometry in double.
    const float roll = float(std::atan2(2.0 * double(w * x + y * z), 1.0 - 2.0 * double(x * x + y * y)));
    const float pitch = float(std::asin(2.0 * double(w * y - z * x)));
    const float yaw = float(std::atan2(2.0 * double(w * z + x * y), 1.0 - 2.0 * double(y * y + z * z)));
    values << roll << pitch << yaw;
    return success(values);
}

DecodedMessage decodeOptimalList(const QJsonObject &msg)
{
    return decodePointList(msg, "points", {});
}

DecodedMessage decodeTrajectory(const QJsonObject &msg)
{
    return decodePointList(msg, "poses", {"pose", "position"});
}

DecodedMessage decodeOdomPose(const QJsonObject &msg)
{
    QJsonObject position;
    QJsonObject orientation;
    QVector<float> values;
    if (!objectAt(msg, {"pose", "pose", "position"}, &position)
        || !objectAt(msg, {"pose", "pose", "orientation"}, &orientation)
        || !readNumbers(position, {"x", "y", "z"}, &values)
        || !readNumbers(orientation, {"x", "y", "z", "w"}, &values))
        return failure(QStringLiteral("odometry without numeric pose"));
    return success(values);
}

} // namespace RosbridgeDecoder
