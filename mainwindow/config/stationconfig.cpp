/*
 * Reads and writes the station's INI settings through QSettings, checked against a line-by-line
 * scan of the raw text. load scans the file first and wraps QSettings in FileValues, so values
 * that ran on past their line read as absent. It then reports what the scan saw but Qt did not
 * take in, and reads each group through helpers that add one message per bad value to a shared
 * problem list and fall back to a default. Writing flattens the configuration into full key names
 * in entries and merges them into the file in writeTo. saveOverDamaged first rewrites the file
 * from the scan's sound text.
 */
#include "stationconfig.h"

#include "iniscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Translates in the StationConfig context, since these free functions have no QObject tr of their
// own.
QString tr(const char *text)
{
    return QCoreApplication::translate("StationConfig", text);
}

// The file as Qt's reader took it in, less the values that ran on over the
// lines after them: such a value is the rest of the file, not a setting, and
// reads as absent.
class FileValues
{
public:
    // runOnKeys are full key names, group and key joined by a slash, the same form ranOn builds
    // for lookup.
    FileValues(const QString &path, const QStringList &runOnKeys)
        : settings(path, QSettings::IniFormat), runOn(runOnKeys.cbegin(), runOnKeys.cend())
    {
    }
    void beginGroup(const QString &group) { settings.beginGroup(group); }
    void endGroup() { settings.endGroup(); }
    QString group() const { return settings.group(); }
    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const
    {
        // A run-on key yields the fallback as if the file lacked it, so each caller's missing-key
        // path applies to it.
        return ranOn(key) ? fallback : settings.value(key, fallback);
    }
    bool contains(const QString &key) const { return !ranOn(key) && settings.contains(key); }
    // Not filtered: run-on keys still appear here, which is why unreadParts removes them itself.
    QStringList allKeys() const { return settings.allKeys(); }
    QStringList childGroups() const { return settings.childGroups(); }

private:
    bool ranOn(const QString &key) const
    {
        // Key Robot0Ip inside group AllRobot is looked up as AllRobot/Robot0Ip; at the root the
        // key is looked up as it stands.
        const QString group = settings.group();
        return runOn.contains(group.isEmpty() ? key : group + QLatin1Char('/') + key);
    }

    QSettings settings;
    QSet<QString> runOn;
};

// Reads an int key; a missing key is the default, a text that is no number is
// reported and read as the default.
int readInt(const FileValues &s, const QString &key, int fallback, QStringList &problems)
{
    const QVariant v = s.value(key);
    if (!v.isValid()) return fallback;
    bool ok = false;
    // The text is trimmed and read in base 10, so " 12 " gives 12, while "0x10" or "1.5" is
    // reported and gives the fallback.
    const int n = v.toString().trimmed().toInt(&ok, 10);
    if (!ok) {
        problems << tr("配置项 %1/%2 不是整数：%3").arg(s.group(), key, v.toString());
        return fallback;
    }
    return n;
}

bool readBool(const FileValues &s, const QString &key, QStringList &problems)
{
    const QVariant v = s.value(key);
    // A missing key reads as false with no message.
    if (!v.isValid()) return false;
    // Matching is case-insensitive after trimming, so " True " is true; "1" or "yes" is reported
    // and reads as false.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true")) return true;
    if (text != QLatin1String("false")) problems << tr("配置项 %1/%2 不是布尔值：%3").arg(s.group(), key, v.toString());
    return false;
}

// A count key bounded to [0, limit]; a damaged count is reported and clamped.
int readCount(const FileValues &s, const QString &key, int limit, QStringList &problems)
{
    // With limit 255, a missing key gives 0, 300 is reported and gives 255, and -3 is reported and
    // gives 0. A non-numeric count is reported once by readInt and reads as 0, which is in range.
    const int n = readInt(s, key, 0, problems);
    if (n < 0 || n > limit) {
        problems << tr("配置项 %1/%2 的数量无效：%3").arg(s.group(), key).arg(n);
        return n < 0 ? 0 : limit;
    }
    return n;
}

std::optional<QString> readLimit(const FileValues &s, const QString &key, QStringList &problems)
{
    const QVariant v = s.value(key);
    // A missing key is absent with no message, so the joystick keeps its own default.
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const double value = v.toString().toDouble(&ok);
    if (!ok || value < 0) {
        problems << tr("配置项 %1/%2 不是有效的速度限制：%3").arg(s.group(), key, v.toString());
        return std::nullopt;
    }
    // The value's own text is returned, not the parsed number, so "1.50" is kept as written. A
    // non-number or a negative value is reported and reads as absent.
    return v.toString();
}

bool holdsAny(const FileValues &s, const QStringList &keys)
{
    // Goes through contains, so a key whose value ran on does not count as present.
    for (const QString &key : keys)
        if (s.contains(key)) return true;
    return false;
}

// Names a few of a list and counts the rest.
QString someOf(const QStringList &names)
{
    constexpr int kShown = 5;
    // With seven names, the first five are joined and the total 7 is added; five or fewer are all
    // listed.
    if (names.size() <= kShown) return names.join(QStringLiteral(", "));
    return tr("%1 等 %2 项").arg(names.mid(0, kShown).join(QStringLiteral(", "))).arg(names.size());
}

// What the file's text holds that the reader did not take in: values that ran
// on over the lines after them, groups and keys lost behind such a value or
// under a damaged line, lines of garbage. The keys lost go into unread.
QStringList unreadParts(const IniScan &scan, const FileValues &s, QSet<QString> *unread)
{
    QStringList problems;
    // Each run-on line gets its own message, naming the key when the scan found one.
    for (const IniScan::RunOn &runOn : scan.runOns) {
        problems << (runOn.key.isEmpty()
                         ? tr("第 %1 行没有结束（引号未闭合或行末是反斜杠），已丢弃").arg(runOn.line)
                         : tr("第 %1 行 %2 的值没有结束（引号未闭合或行末是反斜杠），已丢弃").arg(runOn.line).arg(runOn.key));
    }
    QSet<QString> read;
    for (const QString &key : s.allKeys())
        read.insert(key);
    // Subtracts what FileValues hides, so a run-on key counts as lost even though Qt listed it.
    for (const QString &key : scan.runOnKeys)
        read.remove(key);
    const QStringList readGroups = s.childGroups();
    for (const IniScan::Group &group : scan.groups) {
        QStringList lost;
        for (const QString &key : group.keys) {
            // The prefix joined to the key must give the full name as allKeys reports it, or every
            // key of the group would count as lost.
            if (read.contains(group.prefix + key))
                continue;
            lost << key;
            unread->insert(group.prefix + key);
        }
        if (lost.isEmpty()) continue;
        // A group is reported as wholly unreadable only when all of its keys are lost, it is not
        // the root (empty prefix) and Qt does not list it as a child group. Otherwise up to five
        // lost keys are named.
        if (lost.size() == group.keys.size() && !group.prefix.isEmpty() && !readGroups.contains(group.name))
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

IniScan scanOf(const QString &path)
{
    QFile file(path);
    // A file that is missing or cannot be opened is scanned as empty text.
    return IniScan::of(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

// Writes what the settings hold; false with a message naming the path when
// the file could not be written.
bool finishWrite(QSettings &s, const QString &path, QString *error)
{
    // setValue reports nothing, so failure shows only in the status after sync has flushed to
    // disk.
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
    // The folder is not created here; save makes it when needed.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/CorvanthelGroundStation/config.ini");
}

StationConfig::LoadResult StationConfig::load(const QString &path)
{
    LoadResult result;
    StationConfig &c = result.config;
    QStringList &problems = result.problems;
    const IniScan scan = scanOf(path);
    // The scan must come first because FileValues takes its run-on keys. unreadParts runs while s
    // is still at the root, so allKeys gives full names to compare against.
    FileValues s(path, scan.runOnKeys);
    // Qt's reader only flags a format error; what it lost is found line by line.
    problems << unreadParts(scan, s, &result.unreadKeys);

    s.beginGroup(QStringLiteral("AllRobot"));
    const int robotCount = readCount(s, QStringLiteral("RobotCount"), kMaxRobots, problems);
    c.autoConnect = readBool(s, QStringLiteral("auto_connect"), problems);
    int absentRobots = 0;
    for (int i = 0; i < robotCount; ++i) {
        const QString entry = QStringLiteral("Robot%1").arg(i);
        // An entry with none of its five keys is counted and skipped rather than turned into an
        // empty vehicle. Kept robots are renumbered from 0 on the next write, since entries uses
        // list positions.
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
        // Only the id is type-checked here; the other robot fields are taken as raw text.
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
    // Only negative values are rejected; there is no upper bound here.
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
    // Command buttons are numbered from 1, unlike robots, which start at 0.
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
        // Any mode other than 0 or 1 is reported and falls back to 0.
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
    // A missing style reads as Dark, matching the member's own default.
    c.style = s.value(QStringLiteral("style"), QStringLiteral("Dark")).toString();
    s.endGroup();

    s.beginGroup(QStringLiteral("Network"));
    // A missing key gives the default 256 with no message. A value outside 1 to 1024 is reported
    // and also replaced by 256.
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
    // QFile::copy does not overwrite an existing file, so an older copy is removed first.
    QFile::remove(copy);
    return QFile::copy(path, copy) ? copy : QString();
}

bool StationConfig::save(const QString &path, QString *error, const Unread *unread) const
{
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists, so this fails only when the folder
    // cannot be made.
    if (!QDir().mkpath(info.absolutePath())) {
        if (error) *error = tr("配置文件保存失败：无法创建目录 %1").arg(info.absolutePath());
        return false;
    }
    // QSettings opens the existing file, so keys this configuration does not write keep their
    // values.
    QSettings s(path, QSettings::IniFormat);
    writeTo(s, unread);
    return finishWrite(s, path, error);
}

bool StationConfig::needsRepair(const QString &path)
{
    return scanOf(path).damaged();
}

bool StationConfig::saveOverDamaged(const QString &path, QString *error, const Unread *unread) const
{
    {
        // QSaveFile writes to a temporary file and replaces the original only on commit. scanOf
        // can therefore still read the damaged original while the new text is written, and a
        // failure leaves the original in place. The block ends the save file before QSettings
        // opens the result.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(scanOf(path).soundText) < 0 || !file.commit()) {
            if (error) *error = tr("配置文件保存失败：%1").arg(path);
            return false;
        }
    }
    QSettings s(path, QSettings::IniFormat);
    writeTo(s, unread);
    return finishWrite(s, path, error);
}

QList<std::pair<QString, QVariant>> StationConfig::entries() const
{
    QList<std::pair<QString, QVariant>> e;
    const auto add = [&e](const QString &group, const QString &key, const QVariant &value) {
        // Keys are full names, group and key joined by a slash: the form load reads and QSettings
        // takes.
        e.append({group + QLatin1Char('/') + key, value});
    };

    const QString allRobot = QStringLiteral("AllRobot");
    // RobotCount is the list's size, so the count and the keys Robot0 to Robot(n-1) always agree,
    // even after load skipped entries.
    add(allRobot, QStringLiteral("RobotCount"), robots.size());
    for (int i = 0; i < robots.size(); ++i) {
        const Robot &r = robots[i];
        add(allRobot, QStringLiteral("Robot%1Id").arg(i), r.id);
        add(allRobot, QStringLiteral("Robot%1Ip").arg(i), r.ip);
        add(allRobot, QStringLiteral("Robot%1Type").arg(i), r.type);
        add(allRobot, QStringLiteral("Robot%1Name").arg(i), r.name);
        add(allRobot, QStringLiteral("Robot%1URL").arg(i), r.url);
    }
    add(allRobot, QStringLiteral("auto_connect"), autoConnect);

    const QString swarm = QStringLiteral("Swarm Control");
    add(swarm, QStringLiteral("is_simulation"), swarmSimulation);
    add(swarm, QStringLiteral("swarm_num"), swarmNum);
    add(swarm, QStringLiteral("swarm_name"), swarmName);
    add(swarm, QStringLiteral("swarm_size"), swarmSize);
    add(swarm, QStringLiteral("swarm_location_source"), swarmLocationSource);

    add(QStringLiteral("Gimbal Config"), QStringLiteral("gimbal_send_tcpudp_checked"), gimbalSendTcpUdp);
    add(QStringLiteral("rviz url"), QStringLiteral("url"), rvizUrl);

    const std::pair<const char *, const std::optional<QString> *> limits[] = {
        {"max_vx", &maxVx}, {"max_vy", &maxVy}, {"max_vz", &maxVz}, {"max_yaw", &maxYaw}};
    // Absent limits are not added at all, so a limit key already in the file is neither written
    // nor removed.
    for (const auto &[key, value] : limits)
        if (*value) add(QStringLiteral("joystick Config"), QLatin1String(key), **value);

    const QString forms = QStringLiteral("autoload Config");
    for (int k = 1; k <= autoload.size(); ++k) {
        const AutoLoad &a = autoload[k - 1];
        add(forms, QStringLiteral("autoload_isGenerateBtn_%1").arg(k), a.isGenerateBtn);
        add(forms, QStringLiteral("autoload_name_%1").arg(k), a.name);
        add(forms, QStringLiteral("autoload_cmd_%1").arg(k), a.cmd);
        add(forms, QStringLiteral("autoload_send_mode_%1").arg(k), a.sendMode);
    }
    // The count matches the forms just written, which are numbered 1 to size.
    add(forms, QStringLiteral("autoload_count"), autoload.size());

    add(QStringLiteral("style"), QStringLiteral("style"), style);

    // Set by hand in the file; written back only when it is not the default,
    // so a file without it keeps its usual groups (and a damaged one, read as
    // the default, goes).
    add(QStringLiteral("Network"), QStringLiteral("max_tcp_connections"),
        maxTcpConnections != kDefaultTcpConnections ? QVariant(maxTcpConnections) : QVariant());
    return e;
}

void StationConfig::writeTo(QSettings &s, const Unread *unread) const
{
    QHash<QString, QVariant> loaded;
    // The loaded form is flattened only when there are unread keys, since it is needed just to
    // compare them.
    if (unread && !unread->keys.isEmpty()) {
        for (const auto &[key, value] : unread->loadedForm.entries())
            loaded.insert(key, value);
    }
    for (const auto &[key, value] : entries()) {
        // A setting the station could not read stays as the file has it
        // until the operator sets it.
        if (unread && unread->keys.contains(key) && loaded.value(key) == value)
            continue;
        // An invalid value, as max_tcp_connections gets at its default, removes the key instead of
        // writing it.
        if (value.isValid())
            s.setValue(key, value);
        else
            s.remove(key);
    }
}
