#pragma once
// The swarm panel: switching swarm control on and off, and the swarm command
// with its formation. Swarm sends address the members, whatever vehicle is
// current, so these builders take no current vehicle.

#include "built.h"
#include "records.h"

#include <QList>
#include <QString>
#include <QStringList>

// The items of swarm_cmd_comboBox, with or without a UGV among the members;
// each item is its command's name, so "follow" sends 11 wherever it stands.
QStringList swarmCommandItems(bool hasUGV);
// The items of swarm_location_source_comboBox and swarm_shape_comboBox.
QStringList swarmLocationItems();
QStringList swarmShapeItems();
// location_source of swarm_location_source_comboBox's index (mocap, gps, rtk,
// uwb: 0, 4, 5, 6); -1 for an index it does not hold.
int swarmLocationSource(int index);

// One ticked member check box; id 0 when no registered vehicle bears the name.
struct SwarmMember {
    QString name;
    int id = 0;
    int type = 0;
};

struct SwarmSwitchOn {
    ModeSelection selection;  // mode 3, flag 0
    QList<int> memberIds;     // for GroundStation::setSwarmRobots
    QStringList commandItems;
};

// swarm_settings_ok_btn "开启集群控制": the typed count (swarm_num_lineEdit)
// must match the ticked members and be at least 1.
Built<SwarmSwitchOn> swarmSwitchOn(const QString &countText, bool simulation, const QList<SwarmMember> &ticked);

// swarm_settings_close_btn "关闭集群控制": never refused, so a garbled count
// travels as 0. listedIds: every member box's vehicle with "自定义", else none.
ModeSelection swarmSwitchOff(const QString &countText, bool simulation, const QList<int> &listedIds);

struct SwarmCommandFields {
    QString countText;      // swarm_num_lineEdit
    int locationIndex = 0;  // swarm_location_source_comboBox
    QString commandText;    // swarm_cmd_comboBox
    QString sizeText;  // swarm_size_text, formation spacing
    int shapeIndex = 0;  // swarm_shape_comboBox: One_column .. Around_Circle
    QString x, y, z;     // reference position, m
};

// send_swarm_command_btn "发送" (landAll false) or "全部降落" (landAll true).
// formation_size is never below 1 (an empty spacing gives 1). Hold, stop and
// land-all are never refused over a field: what cannot be read travels as 0.
// Every other command needs a count up to 255, a chosen command, location and
// shape, and the reference position in -999..999.
Built<SwarmCommand> swarmCommand(const SwarmCommandFields &fields, bool landAll);
