/*
 * Plays one vehicle on its own loopback address so the ground station has something to talk to.
 * Once start has bound the sockets, timers send state moving on a circle, heartbeats, periodic
 * text and, for UAVs, gimbal state. Incoming frames are decoded by trying each record type,
 * printed one line each; records of a kind the station receives are echoed back, and parameter
 * requests are answered from parameters_. Every outgoing record goes through send, which frames it
 * with the vehicle's key and sends it either by UDP to the vehicle's address or over a TCP link to
 * the station that is retried while down.
 */
#include "simulatedvehicle.h"

#include "receivedrecords.h"
#include "recordtext.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Where the circles lie on the map.
constexpr double kHomeLatitude = 22.5431;
constexpr double kHomeLongitude = 113.9360;
// Metres in one degree of latitude, used to turn the circle's metres into map degrees.
constexpr double kMetresPerDegree = 111320.0;

// Twice a second: the station counts arrivals in whole seconds, and a beat
// every 1000 ms now and then lands twice in one second and in none the next.
constexpr int kHeartbeatMs = 500;
constexpr int kGimbalMs = 500;
constexpr int kTextMs = 10000;

// Folds any angle into (-π, π] through atan2 of its sine and cosine, so 3π/2 becomes -π/2.
double wrapAngle(double a)
{
    return std::atan2(std::sin(a), std::cos(a));
}

}  // namespace

QHostAddress SimulatedVehicle::addressOf(Kind kind, int number)
{
    // Each kind has its own loopback base and the number is added to it, so UAV n and UGV n get
    // different addresses and each vehicle can listen on the same command port.
    const quint32 base = kind == Kind::Uav ? 0x7F000001u : 0x7F000101u;  // 127.0.0.1, 127.0.1.1
    return QHostAddress(base + static_cast<quint32>(number));
}

SimulatedVehicle::SimulatedVehicle(Kind kind, int number, Motion motion, Options options,
                                   std::function<void(const std::string &)> print, QObject *parent)
    : QObject(parent),
      kind_(kind),
      number_(number),
      motion_(motion),
      options_(options),
      print_(std::move(print)),
      parameters_(number)
{
    // The constructor only wires signals; nothing is bound or sent until start.
    connect(&peer_, &VehiclePeer::frameReceived, this, &SimulatedVehicle::takeFrames);
    connect(&stateTimer_, &QTimer::timeout, this, &SimulatedVehicle::sendState);
    connect(&heartbeatTimer_, &QTimer::timeout, this, &SimulatedVehicle::sendHeartbeat);
    connect(&gimbalTimer_, &QTimer::timeout, this, &SimulatedVehicle::sendGimbalState);
    connect(&textTimer_, &QTimer::timeout, this, &SimulatedVehicle::sendText);
}

QString SimulatedVehicle::name() const
{
    return (kind_ == Kind::Uav ? QStringLiteral("UAV") : QStringLiteral("UGV")) + QString::number(number_);
}

bool SimulatedVehicle::start(QString &error)
{
    const QString where = address().toString();
    if (!peer_.bindUdp(address())) {
        error = QStringLiteral("%1: cannot send from %2").arg(name(), where);
        return false;
    }
    if (!peer_.listen(address(), VehiclePeer::kVehicleCommandPort)) {
        error = QStringLiteral("%1: cannot listen on %2:%3 (another test vehicle running?)")
                    .arg(name(), where)
                    .arg(VehiclePeer::kVehicleCommandPort);
        return false;
    }
    // The clock starts before the first sendState so seconds() is near 0 there and the circle
    // begins at the phase.
    clock_.start();
    // Interval in ms from the state rate in Hz, never below 1: a rate of 30 gives lround(33.3) =
    // 33 ms, and 5000 gives 0.2, rounded to 0 and raised to 1, since a zero-interval QTimer fires
    // on every pass of the event loop.
    stateTimer_.start(std::max(1, static_cast<int>(std::lround(1000.0 / options_.stateRate))));
    heartbeatTimer_.start(kHeartbeatMs);
    textTimer_.start(kTextMs);
    if (kind_ == Kind::Uav) gimbalTimer_.start(kGimbalMs);
    // Everything once at once, so a new vehicle shows up complete.
    sendText();
    sendHeartbeat();
    sendState();
    if (kind_ == Kind::Uav) sendGimbalState();
    return true;
}

double SimulatedVehicle::seconds() const
{
    return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
}

void SimulatedVehicle::sendState()
{
    const double t = seconds();
    // The angle grows from phase at angularSpeed rad/s; the velocity is the derivative of (r cos,
    // r sin), of size r times the angular speed and at right angles to the radius.
    const double angle = motion_.phase + motion_.angularSpeed * t;
    const double r = motion_.radius;
    const float x = static_cast<float>(r * std::cos(angle));
    const float y = static_cast<float>(r * std::sin(angle));
    const double speed = r * motion_.angularSpeed;
    const f32x3 velocity{static_cast<float>(-speed * std::sin(angle)), static_cast<float>(speed * std::cos(angle)), 0};
    // Heading along the circle.
    const double yaw = wrapAngle(angle + (motion_.angularSpeed >= 0 ? kPi / 2 : -kPi / 2));
    const f32x3 attitude{0, 0, static_cast<float>(yaw)};
    // A rotation about z only, with the cosine of half the yaw first and its sine last.
    const f64x4 quaternion{std::cos(yaw / 2), 0, 0, std::sin(yaw / 2)};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto stampSec = static_cast<int32_t>(now / 1000);
    // Splits wall-clock milliseconds into seconds and nanoseconds: a time 567 ms past a whole
    // second gives stamp_nsec 567000000.
    const auto stampNsec = static_cast<int32_t>((now % 1000) * 1000000);

    if (kind_ == Kind::Uav) {
        UAVState s;
        s.stamp_sec = stampSec;
        s.stamp_nsec = stampNsec;
        s.uav_id = static_cast<uint8_t>(number_);
        s.location_source = 4;  // GPS
        s.mode = "OFFBOARD";
        s.connected = s.armed = s.odom_valid = true;
        s.gps_status = 3;  // 3D fix
        s.gps_num = 14;
        // East offsets shrink by the cosine of the home latitude, so 111.32 m east is about
        // 0.00108 degrees of longitude at 22.5431 degrees north.
        s.latitude = static_cast<float>(kHomeLatitude + y / kMetresPerDegree);
        s.longitude = static_cast<float>(kHomeLongitude + x / (kMetresPerDegree * std::cos(kHomeLatitude * kPi / 180)));
        s.altitude = static_cast<float>(motion_.height);
        s.position = {x, y, static_cast<float>(motion_.height)};
        s.velocity = velocity;
        s.attitude = attitude;
        s.attitude_q = quaternion;
        s.attitude_rate = {0, 0, static_cast<float>(motion_.angularSpeed)};
        // A four-cell pack: 3.4 V a cell empty, 4.2 V full.
        s.battery_state = static_cast<float>(4 * (3.4 + 0.8 * options_.battery));
        s.battery_percetage = static_cast<float>(options_.battery);
        send(s);
    } else {
        UGVState s;
        s.stamp_sec = stampSec;
        s.stamp_nsec = stampNsec;
        s.ugv_id = static_cast<uint8_t>(number_);
        s.position = {x, y, 0};
        s.velocity = velocity;
        s.attitude = attitude;
        s.battery = 24.2f;
        s.attitude_q = quaternion;
        send(s);
    }
}

void SimulatedVehicle::sendHeartbeat()
{
    // The CPU figure swings between 15 and 35, offset by the vehicle number so vehicles do not
    // move in step.
    const double cpu = 25 + 10 * std::sin(0.3 * seconds() + number_);
    const std::string nodes = kind_ == Kind::Uav
                                  ? "rosnode:/communication_bridge,rosnode:/uav_control,rosnode:/mavros"
                                  : "rosnode:/communication_bridge,rosnode:/ugv_control";
    char usage[32];
    std::snprintf(usage, sizeof usage, "CPUUsage:%.1f,", cpu);
    // The counter rises by one per beat; the text reads "CPUUsage:" with one decimal and a comma,
    // then the node list.
    send(Heartbeat{heartbeatCount_++, usage + nodes});
    if (kind_ == Kind::Uav) {
        UAVControlState c;
        c.uav_id = static_cast<uint8_t>(number_);
        c.control_state = 2;   // COMMAND_CONTROL
        c.pos_controller = 1;  // PID
        send(c);
    }
}

void SimulatedVehicle::sendGimbalState()
{
    const float t = static_cast<float>(seconds());
    GimbalState g;
    g.Id = static_cast<uint8_t>(number_);
    g.feedbackMode = 1;
    g.mode = 1;
    g.zoomVal = 1;
    // Pitch sways between -40 and -20 degrees and yaw within ±20; the angular rates are the
    // derivatives of those same sines.
    g.imuAngle = {0, -30 + 10 * std::sin(0.5f * t), 20 * std::sin(0.2f * t)};
    g.rotorAngle = g.imuAngle;
    g.imuAngleVel = {0, 5 * std::cos(0.5f * t), 4 * std::cos(0.2f * t)};
    g.rotorAngleTarget = g.imuAngle;
    send(g);
}

void SimulatedVehicle::sendText()
{
    TextInfo text;
    text.timestamp = static_cast<int32_t>(QDateTime::currentSecsSinceEpoch());
    // Every third message is a warning, so both colours show.
    text.level = textCount_ % 3 == 2 ? 1 : 0;
    // The first message gives the address; later ones carry their count, so the fourth reads
    // "message 3".
    text.message = textCount_ == 0
                       ? "test vehicle " + name().toStdString() + " started at " + address().toString().toStdString()
                       : "test vehicle " + name().toStdString() + " message " + std::to_string(textCount_);
    ++textCount_;
    send(text);
}

void SimulatedVehicle::takeFrames()
{
    // Copying and clearing the queue first means each call handles the frames queued so far
    // exactly once, while replies are sent inside the loop.
    const QList<ReceivedFrame> frames = peer_.received;
    peer_.received.clear();
    for (const ReceivedFrame &frame : frames) {
        std::string text;
        std::string reply;
        // Each record type is tried in turn; it matches only if the frame's type id is its own and
        // the payload decodes as it, and when none matches text stays empty.
        forEachRecordType([&](auto record) {
            using R = decltype(record);
            if (frame.type != MsgTypeOf<R>::value || !frame.as(record)) return;
            text = recordText(record);
            if constexpr (std::is_same_v<R, ParamSettings>) {
                // Parameter requests are answered, not echoed.
                reply = answerParameters(record);
            } else if constexpr (received::Contains<R, received::AnyRecord>::value) {
                // A kind the station receives back is a command the vehicle echoes.
                send(record);
                reply = "  (echoed)";
            }
        });
        if (text.empty()) text = "frame of unknown type " + std::to_string(frame.type);
        print_(name().toStdString() + " <- " + text + reply);
    }
}

// Returns the note appended to the printed line, empty when nothing was sent back.
std::string SimulatedVehicle::answerParameters(const ParamSettings &request)
{
    // A ground vehicle's bridge keeps no flight parameters.
    if (kind_ != Kind::Uav) return {};
    const std::optional<ParamSettings> group = parameters_.answer(request);
    // No group comes back for a request parameters_ does not answer, and then nothing is sent.
    if (!group) return {};
    send(*group);
    return "  (answered with group " + std::to_string(group->module) + ", " + std::to_string(group->params.size()) +
           " parameters)";
}

template <class R> void SimulatedVehicle::send(const R &record)
{
    // Every frame carries the vehicle's key; send ignores the result of sendBytes, so failures are
    // not reported to callers.
    sendBytes(VehiclePeer::frame(record, key()));
}

bool SimulatedVehicle::sendBytes(const QByteArray &frame)
{
    // Over UDP a send counts only when every byte of the frame went out; over TCP, while the link
    // is down, the frame is dropped rather than kept.
    if (!options_.tcp) return peer_.sendUnicastBytes(frame, address()) == frame.size();
    if (!peer_.tcpConnected(0)) {
        // The station is not up yet or went away: try again once a second.
        if (lastConnectAttempt_.isValid() && lastConnectAttempt_.elapsed() < 1000) return false;
        lastConnectAttempt_.start();
        if (!peer_.connectTcp(0, address())) return false;
        print_(name().toStdString() + " connected to the station by TCP");
    }
    return peer_.sendTcpBytes(frame, 0);
}
