#include "stationconfig.h"

#include "iniscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StationConfig", text);
}

// Reads an int key; a missing key is the default, a text that is no number is
// reported and read as the default.
int readInt(QSettings &s, const QString &key, int fallback, QStringList &problems)
{
    const QVariant v = s.value(key);
    if (!v.isValid()) return fallback;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok, 10);
    if (!ok) {
        problems << tr("配置项 %1/%2 不是整数：%3").arg(s.group(), key, v.toString());
        return fallback;
    }
    return n;
}

bool readBool(QSettings &s, const QString &key, QStringList &problems)
{
    const QVariant v = s.value(key);
    if (!v.isValid()) return false;
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true")) return true;
    if (text != QLatin1String("false")) problems << tr("配置项 %1/%2 不是布尔值：%3").arg(s.group(), key, v.toString());
    return false;
}

// A count key bounded to [0, limit]; a damaged count is reported and clamped.
int readCount(QSettings &s, const QString &key, int limit, QStringList &problems)
{
    const int n = readInt(s, key, 0, problems);
    if (n < 0 || n > limit) {
        problems << tr("配置项 %1/%2 的数量无效：%3").arg(s.group(), key).arg(n);
        return n < 0 ? 0 : limit;
    }
    return n;
}

std::optional<QString> readLimit(QSettings &s, const QString &key, QStringList &problems)
{
    const QVariant v = s.value(key);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const double value = v.toString().toDouble(&ok);
    if (!ok || value < 0) {
        problems << tr("配置项 %1/%2 不是有效的速度限制：%3").arg(s.group(), key, v.toString());
        return std::nullopt;
    }
    return v.toString();
}

bool holdsAny(const QSettings &s, const QStringList &keys)
{
    for (const QString &key : keys)
        if (s.contains(key)) return true;
    return false;
}

// Names a few of a list and counts the rest.
QString someOf(const QStringList &names)
{
    constexpr int kShown = 5;
    if (names.size() <= kShown) return names.join(QStringLiteral(", "));
    return tr("%1 等 %2 项").arg(names.mid(0, kShown).join(QStringLiteral(", "))).arg(names.size());
}

// What the file's text holds that the reader did not take in: groups it could
// not read, keys swallowed by a damaged line before them, lines of garbage.
QStringList unreadParts(const QString &path, const QSettings &s)
{
    QStringList problems;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return problems;
    const IniScan scan = IniScan::of(file.readAll());
    const QStringList allKeys = s.allKeys();
    const QSet<QString> read(allKeys.cbegin(), allKeys.cend());
    const QStringList readGroups = s.childGroups();
    for (const IniScan::Group &group : scan.groups) {
        const QString prefix = group.name == QLatin1String("General") ? QString() : group.name + QLatin1Char('/');
        QStringList lost;
        for (const QString &key : group.keys)
            if (!read.contains(prefix + key)) lost << key;
        if (lost.isEmpty()) continue;
        if (lost.size() == group.keys.size() && !prefix.isEmpty() && !readGroups.contains(group.name))
            problems << tr("第 %1 行的组 [%2] 无法读取，其中的 %3 项设置未生效").arg(group.line).arg(group.name).arg(lost.size());
        else
            problems << tr("组 [%1] 中有 %2 项无法读取：%3").arg(group.name).arg(lost.size()).arg(someOf(lost));
    }
    if (!scan.unrecognisedLines.isEmpty()) {
        QStringList lines;
        for (int line : scan.unrecognisedLines) lines << QString::number(line);
        problems << tr("无法识别的行：%1").arg(someOf(lines));
    }
    return problems;
}

// Writes what the settings hold; false with a message naming the path when
// the file could not be written.
bool finishWrite(QSettings &s, const QString &path, QString *error)
{
    s.sync();
    if (s.status() != QSettings::NoError) {
        if (error) *error = tr("配置文件保存失败：%1").arg(path);
        return false;
    }
    return true;
}

}  // namespace

QString StationConfig::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/CorvanthelGroundStation/config.ini");
}

StationConfig::LoadResult StationConfig::load(const QString &path)
{
    LoadResult result;
    StationConfig &c = result.config;
    QStringList &problems = result.problems;
    QSettings s(path, QSettings::IniFormat);
    // Qt's reader only flags a format error; what it lost is found line by line.
    problems << unreadParts(path, s);

    s.beginGroup(QStringLiteral("AllRobot"));
    const int robotCount = readCount(s, QStringLiteral("RobotCount"), kMaxRobots, problems);
    c.autoConnect = readBool(s, QStringLiteral("auto_connect"), problems);
    int absentRobots = 0;
    for (int i = 0; i < robotCount; ++i) {
        const QString entry = QStringLiteral("Robot%1").arg(i);
        if (!holdsAny(s, {entry + QLatin1String("Id"), entry + QLatin1String("Ip"), entry + QLatin1String("Type"),
                          entry + QLatin1String("Name"), entry + QLatin1String("URL")})) {
            ++absentRobots;
            continue;
        }
        Robot r;
        r.ip = s.value(QStringLiteral("Robot%1Ip").arg(i)).toString();
        r.name = s.value(QStringLiteral("Robot%1Name").arg(i)).toString();
        r.type = s.value(QStringLiteral("Robot%1Type").arg(i)).toString();
        r.url = s.value(QStringLiteral("Robot%1URL").arg(i)).toString();
        r.id = readInt(s, QStringLiteral("Robot%1Id").arg(i), 0, problems);
        c.robots << r;
    }
    if (absentRobots > 0)
        problems << tr("配置项 AllRobot/RobotCount 为 %1，其中 %2 个车辆条目不存在").arg(robotCount).arg(absentRobots);
    s.endGroup();

    s.beginGroup(QStringLiteral("Swarm Control"));
    c.swarmSimulation = readBool(s, QStringLiteral("is_simulation"), problems);
    c.swarmNum = s.value(QStringLiteral("swarm_num")).toString();
    c.swarmName = s.value(QStringLiteral("swarm_name")).toString();
    c.swarmSize = s.value(QStringLiteral("swarm_size")).toString();
    c.swarmLocationSource = readInt(s, QStringLiteral("swarm_location_source"), 0, problems);
    if (c.swarmLocationSource < 0) {
        problems << tr("配置项 Swarm Control/swarm_location_source 无效：%1").arg(c.swarmLocationSource);
        c.swarmLocationSource = 0;
    }
    s.endGroup();

    s.beginGroup(QStringLiteral("Gimbal Config"));
    c.gimbalSendTcpUdp = readBool(s, QStringLiteral("gimbal_send_tcpudp_checked"), problems);
    s.endGroup();

    s.beginGroup(QStringLiteral("rviz url"));
    c.rvizUrl = s.value(QStringLiteral("url")).toString();
    s.endGroup();

    s.beginGroup(QStringLiteral("joystick Config"));
    c.maxVx = readLimit(s, QStringLiteral("max_vx"), problems);
    c.maxVy = readLimit(s, QStringLiteral("max_vy"), problems);
    c.maxVz = readLimit(s, QStringLiteral("max_vz"), problems);
    c.maxYaw = readLimit(s, QStringLiteral("max_yaw"), problems);
    s.endGroup();

    s.beginGroup(QStringLiteral("autoload Config"));
    const int autoloadCount = readCount(s, QStringLiteral("autoload_count"), kMaxAutoLoad, problems);
    int absentForms = 0;
    for (int k = 1; k <= autoloadCount; ++k) {
        const QString n = QString::number(k);
        // A count larger than the forms the file holds must not become empty commands.
        if (!holdsAny(s, {QLatin1String("autoload_isGenerateBtn_") + n, QLatin1String("autoload_name_") + n,
                          QLatin1String("autoload_cmd_") + n, QLatin1String("autoload_send_mode_") + n})) {
            ++absentForms;
            continue;
        }
        AutoLoad a;
        a.isGenerateBtn = readBool(s, QStringLiteral("autoload_isGenerateBtn_%1").arg(k), problems);
        a.name = s.value(QStringLiteral("autoload_name_%1").arg(k)).toString();
        a.cmd = s.value(QStringLiteral("autoload_cmd_%1").arg(k)).toString();
        a.sendMode = readInt(s, QStringLiteral("autoload_send_mode_%1").arg(k), 0, problems);
        if (a.sendMode != 0 && a.sendMode != 1) {
            problems << tr("命令按钮 %1 的发送方式无效：%2").arg(k).arg(a.sendMode);
            a.sendMode = 0;
        }
        c.autoload << a;
    }
    if (absentForms > 0)
        problems << tr("配置项 autoload Config/autoload_count 为 %1，其中 %2 个命令按钮条目不存在").arg(autoloadCount).arg(absentForms);
    s.endGroup();

    s.beginGroup(QStringLiteral("style"));
    c.style = s.value(QStringLiteral("style"), QStringLiteral("Dark")).toString();
    s.endGroup();

    s.beginGroup(QStringLiteral("Network"));
    c.maxTcpConnections = readInt(s, QStringLiteral("max_tcp_connections"), kDefaultTcpConnections, problems);
    if (c.maxTcpConnections < 1 || c.maxTcpConnections > kMaxTcpConnections) {
        problems << tr("配置项 Network/max_tcp_connections 无效：%1").arg(c.maxTcpConnections);
        c.maxTcpConnections = kDefaultTcpConnections;
    }
    s.endGroup();
    return result;
}

QString StationConfig::keepDamagedCopy(const QString &path)
{
    const QString copy = damagedCopyPath(path);
    QFile::remove(copy);
    return QFile::copy(path, copy) ? copy : QString();
}

bool StationConfig::save(const QString &path, QString *error) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error) *error = tr("配置文件保存失败：无法创建目录 %1").arg(info.absolutePath());
        return false;
    }
    QSettings s(path, QSettings::IniFormat);
    writeTo(s);
    return finishWrite(s, path, error);
}

bool StationConfig::hasUnreadableLines(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && !IniScan::of(file.readAll()).unrecognisedLines.isEmpty();
}

bool StationConfig::saveOverDamaged(const QString &path, QString *error) const
{
    QList<std::pair<QString, QVariant>> readable;
    {
        const QSettings old(path, QSettings::IniFormat);
        for (const QString &key : old.allKeys()) readable.append({key, old.value(key)});
    }
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        if (error) *error = tr("配置文件保存失败：%1").arg(path);
        return false;
    }
    QSettings s(path, QSettings::IniFormat);
    for (const auto &[key, value] : readable) s.setValue(key, value);
    writeTo(s);
    return finishWrite(s, path, error);
}

void StationConfig::writeTo(QSettings &s) const
{
    s.beginGroup(QStringLiteral("AllRobot"));
    s.setValue(QStringLiteral("RobotCount"), robots.size());
    for (int i = 0; i < robots.size(); ++i) {
        const Robot &r = robots[i];
        s.setValue(QStringLiteral("Robot%1Id").arg(i), r.id);
        s.setValue(QStringLiteral("Robot%1Ip").arg(i), r.ip);
        s.setValue(QStringLiteral("Robot%1Type").arg(i), r.type);
        s.setValue(QStringLiteral("Robot%1Name").arg(i), r.name);
        s.setValue(QStringLiteral("Robot%1URL").arg(i), r.url);
    }
    s.setValue(QStringLiteral("auto_connect"), autoConnect);
    s.endGroup();

    s.beginGroup(QStringLiteral("Swarm Control"));
    s.setValue(QStringLiteral("is_simulation"), swarmSimulation);
    s.setValue(QStringLiteral("swarm_num"), swarmNum);
    s.setValue(QStringLiteral("swarm_name"), swarmName);
    s.setValue(QStringLiteral("swarm_size"), swarmSize);
    s.setValue(QStringLiteral("swarm_location_source"), swarmLocationSource);
    s.endGroup();

    s.beginGroup(QStringLiteral("Gimbal Config"));
    s.setValue(QStringLiteral("gimbal_send_tcpudp_checked"), gimbalSendTcpUdp);
    s.endGroup();

    s.beginGroup(QStringLiteral("rviz url"));
    s.setValue(QStringLiteral("url"), rvizUrl);
    s.endGroup();

    s.beginGroup(QStringLiteral("joystick Config"));
    const std::pair<const char *, const std::optional<QString> *> limits[] = {
        {"max_vx", &maxVx}, {"max_vy", &maxVy}, {"max_vz", &maxVz}, {"max_yaw", &maxYaw}};
    for (const auto &[key, value] : limits)
        if (*value) s.setValue(QLatin1String(key), **value);
    s.endGroup();

    s.beginGroup(QStringLiteral("autoload Config"));
    for (int k = 1; k <= autoload.size(); ++k) {
        const AutoLoad &a = autoload[k - 1];
        s.setValue(QStringLiteral("autoload_isGenerateBtn_%1").arg(k), a.isGenerateBtn);
        s.setValue(QStringLiteral("autoload_name_%1").arg(k), a.name);
        s.setValue(QStringLiteral("autoload_cmd_%1").arg(k), a.cmd);
        s.setValue(QStringLiteral("autoload_send_mode_%1").arg(k), a.sendMode);
    }
    s.setValue(QStringLiteral("autoload_count"), autoload.size());
    s.endGroup();

    s.beginGroup(QStringLiteral("style"));
    s.setValue(QStringLiteral("style"), style);
    s.endGroup();

    // Set by hand in the file; written back only when it is not the default,
    // so a file without it keeps its usual groups (and a damaged one, read as
    // the default, goes).
    s.beginGroup(QStringLiteral("Network"));
    if (maxTcpConnections != kDefaultTcpConnections)
        s.setValue(QStringLiteral("max_tcp_connections"), maxTcpConnections);
    else
        s.remove(QStringLiteral("max_tcp_connections"));
    s.endGroup();
}
