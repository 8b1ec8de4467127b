/*
 * Builds one parameter page: a three-column table of name, value and description, plus a load
 * button that asks for the page's module by emitting an empty group. One of the init functions
 * fills the description map, the module number and the name prefix. updateParamSettings then fills
 * the table from a received group, or refreshes its values. User edits reach paramItemChanged only
 * while the edit check is attached. Each edit is checked against its type and, if there is a
 * confirmation function, confirmed. It is then sent as a one-entry group and marked in the edited
 * colour. The page's own writes are kept out of this path, either by detaching the check or
 * through quietly.
 */
#include "uavparamui.h"

#include "legibility.h"
#include "messagebox.h"
#include "paramvalues.h"
#include "recordvalues.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

// The sources the vehicle's control/location_source takes: MOCAP to OPTICAL_FLOW.
constexpr int kParamLocationSources = 9;

// A cell whose tool tip is its whole text: a value without blanks (a path, a
// command) that is wider than its column is elided, and shows whole on hover.
class WholeTextItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Tool tips ask for the display text, so a cell always hovers with its whole text and needs no
    // separate tool tip to be kept in step.
    QVariant data(int role) const override
    {
        return QTableWidgetItem::data(role == Qt::ToolTipRole ? Qt::DisplayRole : role);
    }
};

}  // namespace

UAVParamUI::UAVParamUI(QWidget *parent) : QWidget(parent)
{
    paramTable = new QTableWidget(this);
    paramTable->setColumnCount(3);
    paramTable->setHorizontalHeaderLabels({tr("参数名"), tr("值"), tr("详情")});
    paramTable->setColumnWidth(0, 250);
    paramTable->setColumnWidth(1, 100);
    paramTable->setColumnWidth(2, 350);
    // The description column takes whatever width is left after the fixed name and value columns.
    paramTable->horizontalHeader()->setStretchLastSection(true);
    paramTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    paramTable->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Long descriptions and values wrap: each row is as tall as its text.
    paramTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    paramLayout = new QGridLayout;
    paramLayout->addWidget(paramTable);
    setLayout(paramLayout);
    auto *load = new QPushButton(tr("加载"), this);
    paramLayout->addWidget(load);
    connect(load, &QPushButton::clicked, this, &UAVParamUI::loadParamBtn);

    // Lets a style sheet paint this plain QWidget's background; the "widget" property gives style
    // sheets a selector for this page.
    setAttribute(Qt::WA_StyledBackground);
    setProperty("widget", QVariant(QStringLiteral("page_param")));
}

UAVParamUI::~UAVParamUI() = default;

void UAVParamUI::addDescriptions(int module, const QList<QPair<const char *, const char *>> &rows)
{
    // QT_TR_NOOP only marks the texts for extraction; tr here does the translation at run time. A
    // name given twice keeps the later description.
    for (const auto &row : rows)
        paramDescriptions.insert(QString::fromUtf8(row.first), tr(row.second));
    // The module number is overwritten by every call, so if more than one init function runs, the
    // descriptions merge and the last module number is the one sent with edits and loads.
    paramModule = module;
}

void UAVParamUI::initUavControlParam()
{
    addDescriptions(1, {
        {"control/enable_external_control", QT_TR_NOOP("是否支持外部控制")},
        {"control/Takeoff_height", QT_TR_NOOP("起飞高度")},
        {"control/Land_speed", QT_TR_NOOP("降落速度")},
        {"control/Disarm_height", QT_TR_NOOP("上锁高度")},
        {"control/maximum_safe_vel_xy", QT_TR_NOOP("最大安全速度")},
        {"control/maximum_safe_vel_z", QT_TR_NOOP("最大安全速度")},
        {"control/maximum_vel_error_for_vision", QT_TR_NOOP("最大vision/px4速度误差")},
        {"geo_fence/x_min", QT_TR_NOOP("地理围栏")},
        {"geo_fence/x_max", QT_TR_NOOP("地理围栏")},
        {"geo_fence/y_min", QT_TR_NOOP("地理围栏")},
        {"geo_fence/y_max", QT_TR_NOOP("地理围栏")},
        {"geo_fence/z_min", QT_TR_NOOP("地理围栏")},
        {"geo_fence/z_max", QT_TR_NOOP("地理围栏")},
    });
    // The numbered parameters are explained with the names the station shows
    // for their values; the vehicle counts its sources as the status strip does.
    using namespace RecordValues;
    // The description lists every controller name the station knows, numbered.
    paramDescriptions.insert(QStringLiteral("control/pos_controller"),
                             tr("控制器编号：%1").arg(numberedNames(PosController::names(), PosController::names().size())));
    // Only the first kParamLocationSources names are listed, the ones the vehicle's parameter
    // accepts, even if the status strip knows more.
    paramDescriptions.insert(QStringLiteral("control/location_source"),
                             tr("定位源: %1").arg(numberedNames(LocationSource::statusStripNames(), kParamLocationSources)));
}

void UAVParamUI::initUavCommunicationParam()
{
    addDescriptions(2, {
        {"multicast_udp_ip", QT_TR_NOOP("组播ip")},
        {"ground_stationt_ip", QT_TR_NOOP("地面站ip")},
        {"ROBOT_ID", QT_TR_NOOP("id")},
        {"swarm_num", QT_TR_NOOP("集群数量")},
        {"autoload", QT_TR_NOOP("是否自启动")},
        {"uav_control_start", QT_TR_NOOP("连接时启动指令")},
        {"close_uav_control", QT_TR_NOOP("断开时启动指令")},
        {"swarm_control_start", QT_TR_NOOP("开启集群时启动指令")},
        {"close_swarm_control", QT_TR_NOOP("关闭集群时启动指令")},
        {"is_simulation", QT_TR_NOOP("是否仿真")},
        {"swarm_data_update_timeout", QT_TR_NOOP("集群数据更新超时")},
        {"trajectory_ground_control", QT_TR_NOOP("轨迹跟踪是否由地面站控制")},
    });
}

void UAVParamUI::initSwarmControlParam()
{
    addDescriptions(3, {
        {"takeoff_height", QT_TR_NOOP("集群起飞高度")},
        {"warning_distance", QT_TR_NOOP("机间悬停距离")},
        {"danger_distance", QT_TR_NOOP("机间降落距离")},
        {"setmode_timeout", QT_TR_NOOP("设置模式超时")},
    });
}

void UAVParamUI::initUavCommandParam()
{
    // Set before the rows arrive: shownName uses it to shorten the full names, and the shortened
    // names are the keys the descriptions are stored under.
    prefix = QStringLiteral("/communication_bridge/Controller_Test/");
    addDescriptions(4, {
        {"Circle/Center_x", QT_TR_NOOP("圆心-x")},
        {"Circle/Center_y", QT_TR_NOOP("圆心-y")},
        {"Circle/Center_z", QT_TR_NOOP("圆心-z")},
        {"Circle/circle_radius", QT_TR_NOOP("圆心半径,半径越小越难追踪,单位:m")},
        {"Circle/direction", QT_TR_NOOP("direction = 1 for CCW 逆时针, direction = -1 for CW 顺时针")},
        {"Circle/linear_vel", QT_TR_NOOP("速度越大越难追踪,单位:m/s")},
        {"Eight/Center_x", QT_TR_NOOP("8字中心点-x")},
        {"Eight/Center_y", QT_TR_NOOP("8字中心点-y")},
        {"Eight/Center_z", QT_TR_NOOP("8字中心点-z")},
        {"Eight/omega", QT_TR_NOOP("角速度越大越难追踪,单位:rad/s")},
        {"Eight/radial", QT_TR_NOOP("半径越小越难追踪,单位:m")},
        {"Step/step_interval", QT_TR_NOOP("间隔")},
        {"Step/step_length", QT_TR_NOOP("长度越大越难追踪,单位:m")},
    });
}

void UAVParamUI::setSendToAllConfirmation(std::function<bool()> confirm)
{
    confirmSendToAll = std::move(confirm);
}

void UAVParamUI::attachEditCheck()
{
    // Detaching first means a repeated attach never leaves two connections, which would send every
    // edit twice.
    detachEditCheck();
    itemChangedConnection = connect(paramTable, &QTableWidget::itemChanged, this,
                                    &UAVParamUI::paramItemChanged);
}

void UAVParamUI::detachEditCheck()
{
    if (itemChangedConnection) disconnect(itemChangedConnection);
    itemChangedConnection = {};
}

void UAVParamUI::updateParamSettings(ParamSettings group)
{
    // An empty group clears the page, so the next non-empty group builds the rows afresh.
    if (group.params.empty()) {
        detachEditCheck();
        paramTable->setRowCount(0);
        paramEntries.clear();
        return;
    }
    // setItem and setText emit itemChanged; with the check detached, filling or refreshing the
    // table is not taken for an operator edit.
    detachEditCheck();
    // Rows are built only into an empty table; otherwise the table keeps its rows and only values
    // whose full name matches a row are rewritten. Entries with no matching row are ignored.
    const bool fill = paramTable->rowCount() == 0;
    if (fill) paramTable->setRowCount(int(group.params.size()));
    for (int i = 0; i < int(group.params.size()); ++i) {
        const ParamEntry &e = group.params[size_t(i)];
        const QString value = ParamValues::shownValue(e.type, QString::fromStdString(e.value));
        if (fill) {
            const QString name = ParamValues::shownName(QString::fromStdString(e.name), prefix);
            // The entry keeps its full name for matching and sending, but its value in the shown
            // form, so a rejected edit is restored to exactly the text the cell showed.
            addParamRow(i, ParamEntry{e.type, e.name, value.toStdString()}, name, paramDescriptions.value(name));
            continue;
        }
        for (int row = 0; row < paramEntries.size(); ++row) {
            if (paramEntries[row].name != e.name) continue;
            paramTable->item(row, 1)->setText(value);
            // The shown value is what a rejected edit goes back to.
            paramEntries[row].value = value.toStdString();
            break;
        }
    }
    attachEditCheck();
}

void UAVParamUI::addParamRow(int row, const ParamEntry &entry, const QString &shownName, const QString &description)
{
    // Rows are only added in order from an empty table, so each entry's index in paramEntries
    // equals its table row, which paramItemChanged relies on.
    paramEntries.append(entry);
    auto *nameItem = new WholeTextItem(shownName);
    auto *valueItem = new WholeTextItem(QString::fromStdString(entry.value));
    auto *descriptionItem = new WholeTextItem(description);
    for (QTableWidgetItem *item : {nameItem, valueItem, descriptionItem})
        item->setTextAlignment(Qt::AlignCenter);
    // Leaving only ItemIsEnabled makes a cell selectable neither for editing nor input: names,
    // descriptions and values of types ParamValues does not allow to be edited stay read-only.
    nameItem->setFlags(Qt::ItemIsEnabled);
    descriptionItem->setFlags(Qt::ItemIsEnabled);
    if (!ParamValues::editable(entry.type)) valueItem->setFlags(Qt::ItemIsEnabled);
    paramTable->setItem(row, 0, nameItem);
    paramTable->setItem(row, 1, valueItem);
    paramTable->setItem(row, 2, descriptionItem);
}

void UAVParamUI::quietly(const std::function<void()> &change)
{
    // The blocker silences every signal of the table for the duration of change, including
    // itemChanged, and restores them when it goes out of scope.
    const QSignalBlocker blocker(paramTable);
    change();
}

void UAVParamUI::paramItemChanged(QTableWidgetItem *item)
{
    const int row = item->row();
    // Only value cells of known rows are edits; anything else is ignored.
    if (row < 0 || row >= paramEntries.size() || item->column() != 1) return;
    ParamEntry &entry = paramEntries[row];
    const QString text = item->text();
    const QString stored = QString::fromStdString(entry.value);
    // The restore goes through quietly so that putting the old text back does not come back here
    // as a new edit.
    auto restore = [&] { quietly([&] { item->setText(stored); }); };

    // The format check comes before the confirmation, so the operator is never asked about a value
    // that would be rejected anyway.
    if (!ParamValues::accepts(entry.type, text)) {
        showErrorBox(tr("修改失败，输入格式错误，请填写符合规范的数据。"));
        restore();
        return;
    }
    if (confirmSendToAll && !confirmSendToAll()) {
        restore();
        return;
    }
    // The stored value is updated before sending, so a later rejected edit falls back to this
    // accepted one.
    entry.value = text.toStdString();
    sendEditedParam(row, entry);
    // setForeground emits itemChanged too, hence quietly. A set foreground is what
    // restyleEditedValues later looks for to find the edited cells.
    quietly([&] { item->setForeground(editedColour()); });
}

QColor UAVParamUI::editedColour() const
{
    // Red is adjusted to whatever shade Legibility finds readable on the table's base colour, so
    // the mark follows a change of look.
    return Legibility::readableOn(Qt::red, paramTable->palette().color(QPalette::Base));
}

void UAVParamUI::restyleEditedValues()
{
    const QColor colour = editedColour();
    quietly([&] {
        for (int row = 0; row < paramTable->rowCount(); ++row) {
            QTableWidgetItem *value = paramTable->item(row, 1);
            // Only cells whose foreground has been set, that is edited ones, take the new shade;
            // the others keep the default colour.
            if (value && value->data(Qt::ForegroundRole).isValid())
                value->setForeground(colour);
        }
    });
}

void UAVParamUI::sendEditedParam(int row, ParamEntry entry)
{
    Q_UNUSED(row)
    ParamSettings group;
    // Every send carries the page's module number, narrowed to the byte the record holds.
    group.module = static_cast<uint8_t>(paramModule);
    group.params.push_back(entry);
    emit sendParamSettings(group);
}

void UAVParamUI::loadParamBtn()
{
    ParamSettings group;
    group.module = static_cast<uint8_t>(paramModule);
    emit sendParamSettings(group);
}
