/*
 * Simulates a vehicle's parameter store for tests. The constructor fills four numbered groups of
 * typed entries, and every entry name starts with the bridge node path. answer() applies a station
 * request to the matching group and returns that whole group. The helpers in the unnamed namespace
 * turn each C++ value into the text and type byte that an entry carries. Edits made by answer()
 * stay in groups_, so a later request for the same group returns the changed values.
 */
#include "vehicleparameters.h"

#include <string>

namespace {

// The type byte as the station's parameter pages read it: 1 and 2 whole
// numbers, 3 and 4 reals, 6 true or false, anything else text.
constexpr uint8_t kInteger = 1;
constexpr uint8_t kReal = 3;
constexpr uint8_t kText = 5;
constexpr uint8_t kBoolean = 6;

const std::string kBridge = "/communication_bridge/";
const std::string kTrajectoryTest = kBridge + "Controller_Test/";

// Reals as the bridge writes them (std::to_string: six decimals).
ParamEntry real(const std::string &name, double value)
{
    // std::to_string(1.5) yields "1.500000" and a bound of -30 yields "-30.000000", so tests that
    // compare real values must expect this six-decimal form.
    return ParamEntry{kReal, name, std::to_string(value)};
}

ParamEntry integer(const std::string &name, int value)
{
    return ParamEntry{kInteger, name, std::to_string(value)};
}

ParamEntry boolean(const std::string &name, bool value)
{
    // Booleans go out as the words true and false, not as 1 or 0.
    return ParamEntry{kBoolean, name, value ? "true" : "false"};
}

ParamEntry text(const std::string &name, const std::string &value)
{
    return ParamEntry{kText, name, value};
}

}  // namespace

VehicleParameters::VehicleParameters(int robotId)
{
    // id is used only in the script names of group 2: robotId 2 gives uav2_start.sh and
    // uav2_stop.sh. ROBOT_ID itself goes through integer().
    const std::string id = std::to_string(robotId);
    const std::string c = kBridge + "control/";
    const std::string fence = kBridge + "geo_fence/";
    // The fence holds the test vehicles' circles (10 m and 20 m around the origin).
    groups_.push_back(ParamSettings{
        1,
        {integer(c + "pos_controller", 1), boolean(c + "enable_external_control", false),
         real(c + "Takeoff_height", 1.5), real(c + "Land_speed", 0.2), real(c + "Disarm_height", 0.1),
         integer(c + "location_source", 4), real(c + "maximum_safe_vel_xy", 2.0), real(c + "maximum_safe_vel_z", 1.0),
         real(c + "maximum_vel_error_for_vision", 1.0), real(fence + "x_min", -30), real(fence + "x_max", 30),
         real(fence + "y_min", -30), real(fence + "y_max", 30), real(fence + "z_min", -0.5),
         real(fence + "z_max", 10)}});
    groups_.push_back(ParamSettings{
        2,
        {text(kBridge + "multicast_udp_ip", "224.0.0.88"), text(kBridge + "ground_stationt_ip", "127.0.0.1"),
         integer(kBridge + "ROBOT_ID", robotId), integer(kBridge + "swarm_num", 3), boolean(kBridge + "autoload", false),
         text(kBridge + "uav_control_start", "uav" + id + "_start.sh"),
         text(kBridge + "close_uav_control", "uav" + id + "_stop.sh"),
         text(kBridge + "swarm_control_start", "swarm_start.sh"),
         text(kBridge + "close_swarm_control", "swarm_stop.sh"),
         boolean(kBridge + "is_simulation", true), real(kBridge + "swarm_data_update_timeout", 5.0),
         boolean(kBridge + "trajectory_ground_control", false)}});
    groups_.push_back(ParamSettings{
        3,
        {real(kBridge + "takeoff_height", 1.5), real(kBridge + "warning_distance", 1.0),
         real(kBridge + "danger_distance", 0.5), real(kBridge + "setmode_timeout", 2.0)}});
    const std::string circle = kTrajectoryTest + "Circle/";
    const std::string eight = kTrajectoryTest + "Eight/";
    const std::string step = kTrajectoryTest + "Step/";
    groups_.push_back(ParamSettings{
        4,
        {real(circle + "Center_x", 0), real(circle + "Center_y", 0), real(circle + "Center_z", 1.5),
         real(circle + "circle_radius", 2.0), integer(circle + "direction", 1), real(circle + "linear_vel", 1.0),
         real(eight + "Center_x", 0), real(eight + "Center_y", 0), real(eight + "Center_z", 1.5),
         real(eight + "omega", 0.5), real(eight + "radial", 2.0), real(step + "step_interval", 20.0),
         real(step + "step_length", 0.5)}});
}

std::optional<ParamSettings> VehicleParameters::answer(const ParamSettings &request)
{
    // Keeps the last group whose module matches. The constructor gives each group a distinct
    // module, so at most one group can match.
    ParamSettings *kept = nullptr;
    for (ParamSettings &g : groups_)
        if (g.module == request.module) kept = &g;
    if (!kept) return std::nullopt;
    // An empty request counts as answered, so the unchanged group goes back.
    bool changed = request.params.empty();
    for (const ParamEntry &edit : request.params) {
        for (ParamEntry &entry : kept->params) {
            // Names are matched exactly, and only inside the requested group. Asking module 3 to
            // set the control group's pos_controller finds nothing there, so the answer is empty.
            if (entry.name != edit.name) continue;
            // Only the text is replaced, and the entry keeps its own type byte whatever the
            // request sends. If an edit names the same parameter twice, the last value stays.
            // Setting a value equal to the old one still counts as a change.
            entry.value = edit.value;
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    // Returns a copy of the stored group, so the caller cannot alter groups_ through it.
    return *kept;
}
