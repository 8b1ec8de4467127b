#include "rosbridgedecoder.h"

#include "base64decoder.h"
#include "cloudcodec.h"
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

// Walks the members of a JSON text's top-level object without building
// anything: values are skipped by their brackets and string quotes only, so
// a member placed after a megabyte-long value costs a fast scan, and one
// placed before it (rosbridge writes "op" and "topic" before "msg") almost
// nothing. It does not validate what it skips; the full parse does that.
class TopLevelScanner
{
public:
    explicit TopLevelScanner(QStringView text)
        : text(text)
    {
    }

    // The string value of the first top-level member named `name`; empty when
    // there is none, it is no string, or the text is no object.
    QString findStringMember(QLatin1String name)
    {
        skipSpace();
        if (!take(u'{'))
            return QString();
        for (;;) {
            skipSpace();
            qsizetype keyEnd = 0;
            if (peek() != u'"' || (keyEnd = stringEnd(at)) < 0)
                return QString();
            const QString key = unescaped(text.mid(at, keyEnd - at));
            at = keyEnd;
            skipSpace();
            if (!take(u':'))
                return QString();
            skipSpace();
            if (key == name) {
                const qsizetype valueEnd = peek() == u'"' ? stringEnd(at) : -1;
                return valueEnd < 0 ? QString() : unescaped(text.mid(at, valueEnd - at));
            }
            if (!skipValue())
                return QString();
            skipSpace();
            if (!take(u','))
                return QString();
        }
    }

private:
    char16_t peek() const { return at < text.size() ? text[at].unicode() : u'\0'; }
    bool take(char16_t c)
    {
        if (peek() != c)
            return false;
        ++at;
        return true;
    }
    void skipSpace()
    {
        while (at < text.size() && (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r'))
            ++at;
    }
    // One past the closing quote of the string opening at `from`, or -1.
    qsizetype stringEnd(qsizetype from) const
    {
        for (qsizetype quote = text.indexOf(QLatin1Char('"'), from + 1); quote >= 0;
             quote = text.indexOf(QLatin1Char('"'), quote + 1)) {
            qsizetype backslashes = 0;
            while (text[quote - 1 - backslashes] == QLatin1Char('\\'))
                ++backslashes;
            if (backslashes % 2 == 0)
                return quote + 1;
        }
        return -1;
    }
    // Moves past one value: a string, a bracketed object or array, or a bare
    // number or literal (up to the comma or bracket that ends it).
    bool skipValue()
    {
        int depth = 0;
        while (at < text.size()) {
            const char16_t c = peek();
            if (c == u'"') {
                at = stringEnd(at);
                if (at < 0)
                    return false;
                if (depth == 0)
                    return true;
            } else if (c == u'{' || c == u'[') {
                ++depth;
                ++at;
            } else if (c == u'}' || c == u']') {
                if (depth == 0)
                    return true;
                ++at;
                if (--depth == 0)
                    return true;
            } else if (c == u',' && depth == 0) {
                return true;
            } else {
                ++at;
            }
        }
        return false;
    }
    // A quoted JSON string's value; escapes are rare enough to leave to the parser.
    static QString unescaped(QStringView quoted)
    {
        if (!quoted.contains(QLatin1Char('\\')))
            return quoted.mid(1, quoted.size() - 2).toString();
        const QString array = QStringLiteral("[") + quoted.toString() + QStringLiteral("]");
        return QJsonDocument::fromJson(array.toUtf8()).array().at(0).toString();
    }

    QStringView text;
    qsizetype at = 0;
};

} // namespace

QString messageTopic(const QString &text)
{
    TopLevelScanner scanner(text);
    return scanner.findStringMember(QLatin1String("topic"));
}

DecodedMessage decode(const QString &text, int kind)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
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
        return decodeCloud(body, topic.contains(QLatin1String("compressed"), Qt::CaseSensitive));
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
    QString error;
    int offsets[3];
    int step = 16;
    if (!readOffsets(msg, offsets, &error) || !readStep(msg, &step, &error))
        return failure(error);
    const QJsonValue data = msg.value(QLatin1String("data"));
    if (!data.isString())
        return failure(QStringLiteral("\"data\" is not base64 text"));
    QByteArray records;
    if (!decodeBase64(data.toString(), &records))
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
