/*
 * The hub that owns the vehicles. It keeps them in robots by key, registers and removes them with
 * their icons and video, routes each received record to the vehicle with that key, and sends
 * connect, mode and swarm records. A one-second timer refreshes link quality. startReceiver
 * creates the receive bridge and gives it every known vehicle's address. For formations, the hub
 * fixes a swarm origin on Init and then runs FormationAllocator, keeping the point order between
 * commands.
 */
#include "groundstation.h"

#include "datafolder.h"
#include "filepurge.h"
#include "formationlayout.h"
#include "linkquality.h"
#include "messagebox.h"
#include "rcommunicationbridge.h"
#include "recordvalues.h"
#include "showimage.h"
#include "uav.h"
#include "udpwthread.h"
#include "ugv.h"

#include <QDateTime>
#include <QDebug>
#include <QSharedMemory>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

constexpr int kViewerRepeats = 100;
// Pool sizes: a vehicle added once its pool is used up gets no icon.
constexpr int kUavIcons = 10;
constexpr int kUgvIcons = 6;

QMap<QString, int> iconPool(const char *kind, int count)
{
    QMap<QString, int> pool;
    // Each icon path starts free (0); takeIcon marks it 1 and removeRobot frees it again.
    for (int i = 0; i < count; ++i) pool.insert(QStringLiteral(":/images/%1%2.png").arg(QLatin1String(kind)).arg(i), 0);
    return pool;
}

ModeSelection connectSelection(int mode, int key, uint8_t flag)
{
    // mode carries the vehicle type and robot_ids the single key. Flag 0 asks to connect and flag
    // 1 to disconnect.
    ModeSelection msg{};
    msg.mode = static_cast<uint8_t>(mode);
    msg.robot_ids = {static_cast<uint8_t>(key)};
    msg.flag = flag;
    return msg;
}

}  // namespace

GroundStation::GroundStation(int argc_, char **argv_, QWidget *parent)
    : QWidget(parent), argc(argc_), argv(argv_), uavIcons(iconPool("uav", kUavIcons)),
      ugvIcons(iconPool("ugv", kUgvIcons)), signalTimer(new QTimer(this))
{
    registerRecordMetaTypes();
    // With WA_QuitOnClose off, closing this widget does not count toward ending the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(signalTimer, &QTimer::timeout, this, &GroundStation::updateSignalQuality);
    // The timer is the hub's child, so it runs updateSignalQuality every second for as long as the
    // hub lives.
    signalTimer->start(1000);
}

GroundStation::~GroundStation()
{
    // The vehicles' video waits run together, not one after another.
    for (Robot *robot : qAsConst(robots))
        if (robot->showImage) robot->showImage->beginTeardown();
    // The keys are copied first so that take() can shrink the map inside the loop.
    const QList<int> keys = robots.keys();
    for (int key : keys) delete robots.take(key);
    for (QSharedMemory *memory : sharedMemories) {
        memory->detach();
        delete memory;
    }
    sharedMemories.clear();
    // Old logs, recordings and screenshots are purged at each shutdown, after every vehicle has
    // been deleted.
    for (const char *folder : {"log", "video", "image"}) purgeOldFiles(DataFolder::path() + "/" + folder);
    // Stopping the receive threads here means no thread outlives the hub that
    // made it (a second hub can then listen again on the same ports).
    delete receiver;
}

// ---- registry ----

bool GroundStation::addRobot(QString name, QString ip, WId videoWindow)
{
    const QString taken = tr("名字已经存在或者名字不符合规范，请重新输入!!!");
    for (Robot *robot : qAsConst(robots)) {
        // Names compare case-insensitively. A name shorter than 4 characters is caught here only
        // when a vehicle already exists; otherwise the key check below refuses it.
        if (name.toUpper() == robot->getName().toUpper() || name.size() < 4) {
            showErrorBox(taken);
            return false;
        }
    }
    bool ok = false;
    // The text after the first three characters must parse as a whole decimal number, e.g. "uav12"
    // gives prefix UAV and number 12. Any other prefix gives type 0.
    const int number = name.mid(3).toInt(&ok, 10);
    const QString prefix = name.left(3).toUpper();
    const int type = prefix == QLatin1String("UAV") ? Robot::UAVType
                     : prefix == QLatin1String("UGV") ? Robot::UGVType
                                                      : 0;
    // The key travels as one signed byte: UAV 1-127, UGV 1-128.
    const int key = ok ? Robot::keyOf(type, number) : 0;
    if (key == 0) {
        showErrorBox(tr("名字不符合要求，请重新输入!!!"));
        return false;
    }
    // UAV01 beside UAV1 would take over the key of the vehicle already there.
    if (robots.contains(key)) {
        showErrorBox(taken);
        return false;
    }

    Robot *robot = nullptr;
    if (type == Robot::UAVType) {
        // UGV keys are negative (UGV n under -n), so the char carries the signed byte.
        robot = new UAV(static_cast<char>(key), ip);
        robot->setType(Robot::UAVType);
        // takeIcon hands out the first free path in the pool's sorted order, or nothing when all
        // are taken.
        takeIcon(uavIcons, robot);
    } else {
        robot = new UGV(static_cast<char>(key), ip);
        robot->setType(Robot::UGVType);
        takeIcon(ugvIcons, robot);
    }
    // Queued, so send reports reach the hub's signal on the hub's thread whichever thread the
    // bridge reports from.
    connect(robot->bridge, &WCommunicationBridge::sendReport, this, &GroundStation::signalSendReport,
            Qt::QueuedConnection);
    robot->createShowImage(argc, argv, "rtsp://" + ip, videoWindow);
    robot->setName(name);
    robots.insert(key, robot);
    if (!robot->bridge->isLinkOpen()) {
        // Links that fail to open across a burst of additions are gathered. The first failure
        // schedules one zero-delay emit, which hands over and empties the list, so a single
        // message names them all.
        if (linksNotOpened.isEmpty())
            QTimer::singleShot(0, this, [this] { emit signalLinksNotOpened(std::exchange(linksNotOpened, {})); });
        linksNotOpened << name;
    }
    // Before startReceiver there is no bridge; startReceiver then registers every vehicle's
    // address itself.
    if (receiver) receiver->setExpectedSource(key, ip);
    if (autoConnect) connectRobot(robot->getType(), key);
    return true;
}

void GroundStation::reportUnsent(quint64 ticket, int key, int type, const QString &detail, SendOutcome outcome)
{
    SendReport report;
    report.ticket = ticket;
    report.key = key;
    report.type = type;
    report.detail = detail;
    if (Robot *robot = robots.value(key)) report.address = robot->getIp();
    report.outcome = outcome;
    // Queued, so the report is emitted later from the hub's event loop, not from inside the
    // caller.
    QMetaObject::invokeMethod(this, [this, report] { emit signalSendReport(report); }, Qt::QueuedConnection);
}

void GroundStation::takeIcon(QMap<QString, int> &pool, Robot *robot)
{
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        if (it.value() == 0) {
            it.value() = 1;
            robot->setIcon(it.key());
            return;
        }
    }
}

void GroundStation::removeRobot(int key)
{
    Robot *robot = robots.value(key);
    if (!robot) return;
    // The disconnect record goes out while the vehicle is still registered, since disconnectRobot
    // looks it up by key.
    disconnectRobot(key);
    if (!robot->getIcon().isEmpty()) {
        QMap<QString, int> &pool = robot->getType() == Robot::UAVType ? uavIcons : ugvIcons;
        pool[robot->getIcon()] = 0;
    }
    if (robot->showImage) robot->showImage->stop();
    // The point order was sized for the old swarm, so leaving the swarm resets it.
    if (swarmRobots.removeAll(key) > 0) resetAllocationOrder();
    // The expected source is cleared and the map entry removed before the delete, so routing finds
    // nothing for this key afterwards.
    if (receiver) receiver->clearExpectedSource(key);
    robots.remove(key);
    delete robot;
}

void GroundStation::connectRobot(int type, int key)
{
    if (type == Robot::UAVType || type == Robot::UGVType) sendRecord(connectSelection(type, key, 0), key, tr("连接"));
}

void GroundStation::disconnectRobot(int key)
{
    Robot *robot = robots.value(key);
    if (!robot) return;
    const int type = robot->getType();
    if (type == Robot::UAVType || type == Robot::UGVType) sendRecord(connectSelection(type, key, 1), key, tr("断开"));
}

void GroundStation::setRobotIp(int key, QString ip)
{
    Robot *robot = robots.value(key);
    if (!robot) return;
    robot->setIp(ip);
    if (receiver) receiver->setExpectedSource(key, ip);
}

bool GroundStation::callStartDataRecord(Robot *robot)
{
    // Each state of a recording vehicle is one line of its data file: none may
    // be replaced by a newer one on its way from the receive thread.
    if (receiver) receiver->setEveryStateNeeded(robot->getId(), true);
    robot->startDataRecord();
    if (robot->isDataRecording()) return true;
    // A recording that failed to start is stopped again, which also ends the every-state request.
    callStopDataRecord(robot);
    return false;
}

void GroundStation::callStopDataRecord(Robot *robot)
{
    robot->stopDataRecord();
    if (receiver) receiver->setEveryStateNeeded(robot->getId(), false);
}

Robot *GroundStation::getRobotByName(QString name)
{
    for (Robot *robot : qAsConst(robots))
        if (robot->getName() == name) return robot;
    return nullptr;
}

signed char GroundStation::getRobotIdByName(QString name)
{
    const Robot *robot = getRobotByName(name);
    // Returns 0 when no vehicle has the name. Names compare case-sensitively here, unlike in
    // addRobot.
    return robot ? robot->getId() : static_cast<signed char>(0);
}

void GroundStation::startReceiver(QString)
{
    // Only one bridge is ever made; later calls do nothing, whatever their argument.
    if (receiver) return;
    receiver = new RCommunicationBridge();
    // Vehicles of the configuration file were registered before the bridge existed.
    for (auto it = robots.cbegin(); it != robots.cend(); ++it) receiver->setExpectedSource(it.key(), it.value()->getIp());
    receiver->connectHub(this);
}

// ---- receive routing ----

void GroundStation::slotTextInfo(int id, TextInfo info)
{
    if (Robot *robot = robots.value(id))
        robot->addTextInfo(info);
    else
        noteUnregistered("TextInfo:该id无人机不存在", received::kindOf<TextInfo>(), id);
}

void GroundStation::slotUavState(UAVState state)
{
    if (Robot *robot = robots.value(state.uav_id))
        robot->setUAVState(std::move(state));
    else
        noteUnregistered("UavState:该id无人机不存在", received::kindOf<UAVState>(), state.uav_id);
}

void GroundStation::slotGimbalState(GimbalState state)
{
    Robot *robot = robots.value(state.Id);
    // Gimbal state for a known vehicle without an image display is dropped silently. Only an
    // unknown key is logged, together with the key.
    if (robot && robot->showImage)
        robot->showImage->gimbalState = state;
    else if (!robot)
        noteUnregistered("GimbalState:请先添加机器 id:", received::kindOf<GimbalState>(), state.Id, true);
}

void GroundStation::slotVisionDiff(VisionDiff diff)
{
    // Here and in the UGV, heartbeat, detection, echoed-command and settings slots, a record for
    // an unknown key is dropped without a log line.
    Robot *robot = robots.value(diff.id);
    if (robot && robot->showImage) robot->showImage->visionDiff = diff;
}

void GroundStation::slotUGVState(int id, UGVState state)
{
    if (Robot *robot = robots.value(id)) robot->setUGVState(std::move(state));
}

void GroundStation::slotHeartbeat(int id, Heartbeat heartbeat)
{
    Robot *robot = robots.value(id);
    if (!robot) return;
    robot->heartbeat = heartbeat;
    // Seconds since the epoch, cut to int, which updateSignalQuality passes to LinkQuality.
    robot->lastHeartbeatTime = static_cast<int>(QDateTime::currentSecsSinceEpoch());
}

void GroundStation::slotMultiDetectionInfo(int id, MultiDetectionInfo info)
{
    Robot *robot = robots.value(id);
    if (robot && robot->showImage) robot->showImage->multiDetectionInfo = info;
}

void GroundStation::slotUAVControlState(UAVControlState state)
{
    if (Robot *robot = robots.value(state.uav_id))
        robot->setUAVControlState(state);
    else
        noteUnregistered("UAVControlState:该id无人机不存在", received::kindOf<UAVControlState>(), state.uav_id);
}

void GroundStation::slotUAVCommand(int id, UAVCommand command)
{
    if (Robot *robot = robots.value(id)) robot->setUAVCommand(command);
}

void GroundStation::slotParamSettings(int id, ParamSettings settings)
{
    if (Robot *robot = robots.value(id)) robot->setParamSettings(settings);
}

void GroundStation::noteUnregistered(const char *text, int kind, int key, bool withKey)
{
    // One budget per kind and key: the kind sits in the high 32 bits and the key's bit pattern in
    // the low 32, so negative UGV keys stay distinct.
    const long held = unregisteredLines.take(static_cast<uint64_t>(kind) << 32 | static_cast<uint32_t>(key),
                                             LineBudget::Clock::now());
    // kHeldBack suppresses this line. A positive count is printed as the number of lines not shown
    // before it.
    if (held == LineBudget::kHeldBack) return;
    QDebug line = qDebug().noquote();
    line << text;
    if (withKey) line << key;
    if (held > 0) line << QStringLiteral("(%1 more not shown)").arg(held);
}

// ---- services ----

void GroundStation::updateSignalQuality()
{
    if (robots.isEmpty()) return;
    QVector<LinkQuality::Entry> entries;
    entries.reserve(robots.size());
    for (const Robot *robot : qAsConst(robots))
        entries.append({robot->getIp(), robot->signalQuality, robot->lastSeenTime, robot->lastHeartbeatTime});
    LinkQuality::tick(entries);
    int i = 0;
    // Both loops walk robots in the same key order, so entries[i] belongs to the robot that
    // produced it; the map must not change between the two loops.
    for (Robot *robot : qAsConst(robots)) {
        robot->signalQuality = entries[i].quality;
        robot->lastSeenTime = entries[i].lastSeenTime;
        ++i;
    }
}

void GroundStation::attachSharedMemory(QString key)
{
    auto *memory = new QSharedMemory(key);
    // Every segment is kept whether or not it attached, and the destructor detaches and deletes
    // it.
    memory->attach(QSharedMemory::ReadWrite);
    sharedMemories.append(memory);
}

void GroundStation::sendWindowGeometry(QRect rect)
{
    if (!viewerSender) viewerSender = std::make_unique<UDPWThread>();
    // The sender is made on first use, and the geometry is sent kViewerRepeats times, yielding
    // between sends.
    for (int i = 0; i < kViewerRepeats; ++i) {
        viewerSender->sendToViewer(viewerSender->packWindowGeometry(rect));
        std::this_thread::yield();
    }
}

qint64 GroundStation::startHelperProcess(const QString &program, const QStringList &args)
{
    return helperProcesses.start(program, args);
}

void GroundStation::killRosProcesses()
{
    helperProcesses.endAll();
}

void GroundStation::purgeOldFiles(QString folder)
{
    // Patterns come from the folder's last path component, so only "log", "video" and "image" have
    // any files deleted.
    const FilePurge purge(retentionDays);
    purge.purge(folder, DataFolder::path(), FilePurge::ownFilePatterns(QFileInfo(folder).fileName()),
                QDateTime::currentDateTime());
}

// ---- swarm ----

void GroundStation::setSwarmRobots(QList<int> keys)
{
    // Keys of unregistered vehicles are dropped, and the caller's order is kept.
    swarmRobots.clear();
    for (int key : keys)
        if (robots.contains(key)) swarmRobots.append(key);
    resetAllocationOrder();
}

void GroundStation::resetAllocationOrder()
{
    // UAV k+1 takes point k until an allocation decides otherwise.
    allocationOrder.clear();
    // One index per UAV in swarm order (0, 1, 2 ...); UGVs get no entry.
    for (int key : qAsConst(swarmRobots))
        if (robots.value(key)->getType() != Robot::UGVType) allocationOrder.append(allocationOrder.size());
}

void GroundStation::sendModeSelectionToSwarm(ModeSelection msg, bool simulation)
{
    for (int key : qAsConst(swarmRobots)) {
        sendModeSelection(msg, key);
        // In simulation, only the first swarm member receives the record.
        if (simulation) break;
        std::this_thread::yield();
    }
}

void GroundStation::sendToSwarm(const SwarmCommand &cmd, bool simulation)
{
    for (int key : qAsConst(swarmRobots)) {
        sendRecord(cmd, key);
        if (simulation) break;
    }
}

void GroundStation::sendSwarmCommand(SwarmCommand cmd, bool simulation)
{
    if (cmd.swarm_cmd == RecordValues::SwarmCmd::Init) {
        // Under UWB the origin is UAV1's current x and y; any other source uses (0, 0).
        if (cmd.location_source == RecordValues::LocationSource::Uwb) {
            const Robot *first = robots.value(1);
            if (!first) {
                showErrorBox(tr("未找到UAV1,无法以其位置作为集群原点!!!"));
                return;
            }
            const UAVState state = first->getUAVState();
            swarmOrigin = QPointF(state.position[0], state.position[1]);
        } else {
            swarmOrigin = QPointF(0, 0);
        }
    }
    // AroundCircle skips allocation and is sent with the points it already carries.
    if (cmd.swarm_cmd == RecordValues::SwarmCmd::Formation && cmd.formation_shape != RecordValues::FormationShape::AroundCircle) {
        const QString refusal = FormationAllocator::refusal(cmd.formation_shape, swarmUavKeys());
        if (!refusal.isEmpty()) {
            showErrorBox(refusal);
            return;
        }
        // The current order is kept so that a refusal, a failed allocation or the operator's no
        // can restore it.
        savedAllocationOrder = allocationOrder;
        std::optional<SwarmCommand> allocated;
        while (true) {
            cmd.formation_points.clear();
            allocated = allocateFormation(cmd);
            if (!allocated) return;
            if (!FormationAllocator::hasRepeatedPoint(allocated->formation_points)) break;
            qDebug().noquote() << "自主分配点重复";
            // Retries while allocationAttempts lasts. The count is reset to kInitialAttempts on
            // success and on final failure, so each command starts fresh.
            if (--allocationAttempts > 0) continue;
            showErrorBox(FormationAllocator::repeatedPointsText(allocated->formation_points));
            allocationAttempts = kInitialAttempts;
            allocationOrder = savedAllocationOrder;
            return;
        }
        allocationAttempts = kInitialAttempts;
        cmd = *allocated;

        // While allocation is dynamic, the points are shown and then cleared, and the operator
        // must confirm. After a yes, later formations reuse the kept order instead of the
        // positions.
        if (dynamicAllocation) {
            QVector<QPointF> points;
            for (const FormationPoint &p : cmd.formation_points) points.append(QPointF(p.x, p.y));
            emit signalSwarmCommandFormationPoint(points);
            const auto answer = showQuestionBox(FormationAllocator::questionText(cmd.formation_points));
            emit signalSwarmCommandFormationPoint({});
            if (answer != QMessageBox::Yes) {
                allocationOrder = savedAllocationOrder;
                return;
            }
            dynamicAllocation = false;
        }
    }
    sendToSwarm(cmd, simulation);
}

std::vector<int> GroundStation::swarmUavKeys() const
{
    std::vector<int> keys;
    for (int key : qAsConst(swarmRobots))
        if (robots.value(key)->getType() == Robot::UAVType) keys.push_back(key);
    // Sorted ascending as refusal expects; UGVs are left out.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<SwarmCommand> GroundStation::allocateFormation(SwarmCommand cmd)
{
    const std::vector<int> uavKeys = swarmUavKeys();
    const QString refusal = FormationAllocator::refusal(cmd.formation_shape, uavKeys);
    if (!refusal.isEmpty()) {
        showErrorBox(refusal);
        return std::nullopt;
    }
    FormationAllocator::Input input;
    input.command = cmd;
    input.originX = swarmOrigin.x();
    input.originY = swarmOrigin.y();
    input.dynamic = dynamicAllocation;
    input.order.assign(allocationOrder.begin(), allocationOrder.end());
    swarmPositions.clear();
    for (int key : qAsConst(uavKeys)) {
        const auto position = robots.value(key)->getUAVState().position;
        // Positions are taken relative to the swarm origin, and allocate adds the origin back to
        // the returned points.
        swarmPositions.append({position[0] - input.originX, position[1] - input.originY, double(position[2])});
    }
    input.positions.assign(swarmPositions.begin(), swarmPositions.end());
    const FormationAllocator::Result result = FormationAllocator::allocate(input);
    // Stored so the next non-dynamic allocation hands out the same points to the same UAVs.
    allocationOrder = QVector<int>(result.order.begin(), result.order.end());
    return result.command;
}
