/*
 * Turns the swarm panel's typed fields and ticked members into swarm records. Each builder either
 * returns a record or a refusal whose text names the field at fault. Switch-on checks the typed
 * count against the members before any ids are collected. Switch-off and the safety commands are
 * never refused. Other swarm commands must pass every check on count, command, location, shape,
 * spacing and position.
 */
#include "swarmcommands.h"

#include "fieldreader.h"
#include "recordvalues.h"
#include "vehicleref.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

using namespace RecordValues;

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }

constexpr int kUGVType = 2;

// The typed swarm size as an unsigned decimal; -1 when it is not one.
int countOf(const QString &text)
{
    bool ok = false;
    const uint n = text.trimmed().toUInt(&ok, 10);
    // Anything outside 0..255 counts as invalid, so "300" and "abc" both give -1.
    return ok && n <= 255 ? static_cast<int>(n) : -1;
}

QString countLabel() { return tr("集群数量"); }
}  // namespace

QStringList swarmCommandItems(bool hasUGV)
{
    QList<int> commands{SwarmCmd::Ready, SwarmCmd::Init, SwarmCmd::Start, SwarmCmd::Hold, SwarmCmd::Stop, SwarmCmd::Formation};
    // The UGV commands are inserted before Follow, so Follow is last in either list.
    if (hasUGV) commands << SwarmCmd::ColAroundCircle << SwarmCmd::ColFollowUav << SwarmCmd::ColFollowUgv;
    commands << SwarmCmd::Follow;
    return valueNames(SwarmCmd::names(), commands);
}

QStringList swarmLocationItems()
{
    QStringList items;
    for (int source : LocationSource::swarmChoices()) items << LocationSource::swarmName(source);
    return items;
}

QStringList swarmShapeItems()
{
    return FormationShape::names();
}

int swarmLocationSource(int index)
{
    // An index outside the list, including -1 from an empty combo, gives -1.
    return LocationSource::swarmChoices().value(index, -1);
}

Built<SwarmSwitchOn> swarmSwitchOn(const QString &countText, bool simulation, const QList<SwarmMember> &ticked)
{
    const QString trimmed = countText.trimmed();
    // The checks run in order: empty, not a number, count differs from the ticked members, then
    // zero. An empty count with no ticks therefore asks for the count first.
    if (trimmed.isEmpty()) return Built<SwarmSwitchOn>::refused(tr("请填写“%1”").arg(countLabel()));
    const int count = countOf(trimmed);
    if (count < 0)
        return Built<SwarmSwitchOn>::refused(tr("“%1”不是有效的数量：%2").arg(countLabel(), trimmed));
    if (count != ticked.size()) return Built<SwarmSwitchOn>::refused(tr("集群数量与选择的飞机数量不匹配"));
    if (count == 0) return Built<SwarmSwitchOn>::refused(tr("请最少选择一架无人机！"));

    SwarmSwitchOn on;
    on.selection.mode = 3;
    on.selection.is_simulation = simulation ? 1 : 0;
    on.selection.swarm_num = count;
    bool hasUGV = false;
    for (const SwarmMember &m : ticked) {
        // A single unregistered member refuses the whole switch-on, so no partial member list goes
        // out.
        if (m.id == 0) return Built<SwarmSwitchOn>::refused(tr("%1未注册").arg(m.name));
        on.memberIds << m.id;
        on.selection.robot_ids.push_back(idByte(m.id));
        // Any one UGV member adds the UGV commands to the combo items rebuilt below.
        hasUGV = hasUGV || m.type == kUGVType;
    }
    on.commandItems = swarmCommandItems(hasUGV);
    return {on, {}};
}

ModeSelection swarmSwitchOff(const QString &countText, bool simulation, const QList<int> &listedIds)
{
    ModeSelection s;
    s.mode = 3;
    s.flag = 1;
    s.is_simulation = simulation ? 1 : 0;
    // A garbled count becomes -1 and is then clamped to 0.
    s.swarm_num = std::max(0, countOf(countText));
    for (int id : listedIds) s.robot_ids.push_back(idByte(id));
    return s;
}

Built<SwarmCommand> swarmCommand(const SwarmCommandFields &fields, bool landAll)
{
    SwarmCommand c;
    c.source = "CorvanthelGroundStation";
    // "全部降落" is the stop command, whatever the combo shows.
    const int command = landAll ? SwarmCmd::Stop : valueOf(SwarmCmd::names(), fields.commandText);
    c.swarm_cmd = static_cast<uint8_t>(std::max(0, command));
    const bool safety = landAll || command == SwarmCmd::Hold || command == SwarmCmd::Stop;
    const bool choicesValid = command >= 0;
    const int location = swarmLocationSource(fields.locationIndex);
    const int count = countOf(fields.countText);
    const bool shapeValid = fields.shapeIndex >= 0 && fields.shapeIndex < FormationShape::kCount;

    FieldReader reader;
    bool sizeParsed = true;
    const QString sizeText = fields.sizeText.trimmed();
    // An empty spacing reads as 1; otherwise a parse failure clears sizeParsed.
    const float size = static_cast<float>(sizeText.isEmpty() ? 1 : sizeText.toDouble(&sizeParsed));
    const bool sizeValid = sizeParsed && std::isfinite(size);
    auto position = [&](const QString &text, const char *label) {
        // Safety commands read the position without range checks or errors, so unreadable text
        // travels as 0. Other commands read it through the reader, bounded to ±kSignedFieldLimit.
        return static_cast<float>(safety ? FieldReader::optionalNumber(text)
                                         : reader.number(text, tr("参考位置 %1").arg(QLatin1String(label)),
                                                         -kSignedFieldLimit, kSignedFieldLimit));
    };
    c.leader_pos = {position(fields.x, "x [m]"), position(fields.y, "y [m]"), position(fields.z, "z [m]")};

    // The refusals follow this order, and the reader's position error comes last even though the
    // positions were read earlier.
    if (!safety) {
        if (!choicesValid) return Built<SwarmCommand>::refused(tr("请先开启集群控制并选择集群命令"));
        if (count < 0)
            return Built<SwarmCommand>::refused(
                tr("“%1”须为 0 到 255 的整数：%2").arg(countLabel(), fields.countText.trimmed()));
        if (location < 0) return Built<SwarmCommand>::refused(tr("请选择定位来源"));
        if (!shapeValid) return Built<SwarmCommand>::refused(tr("请选择队形"));
        if (!sizeValid)
            return Built<SwarmCommand>::refused(tr("“队形距离”不是有效的数字：%1").arg(sizeText));
        if (!reader.ok()) return Built<SwarmCommand>::refused(reader.error());
    }
    c.swarm_num = static_cast<uint8_t>(std::max(0, count));
    c.location_source = static_cast<uint8_t>(std::max(0, location));
    c.formation_shape = static_cast<uint8_t>(shapeValid ? fields.shapeIndex : 0);
    // Below 1, or unreadable, the spacing becomes 1, so "0.5" sends 1 and "2.5" sends 2.5.
    c.formation_size = sizeValid && size >= 1 ? size : 1.0f;
    return {c, {}};
}
