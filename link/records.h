/*
 * Defines each record from its field list, gives each record that travels on the wire a message
 * type number, and gathers those records into AllRecords, the list that forEachRecordType and the
 * checks in receivedrecords.h walk. A compile-time check compares every pair of AllRecords by wire
 * number, so two records sharing a number do not compile. MsgTypeOf is specialized only for the
 * records listed below it, so a record without its LINK_MSG_TYPE line fails to compile wherever
 * MsgTypeOf of it is read. The element records and CustomDataSegment_1 have no wire number and are
 * not in AllRecords.
 */
#pragma once
// The records of the vehicle protocol. Each is defined once by its field list;
// the field order is the wire order (docs/protocol.md).

#include "recordfields.h"

#include <tuple>
#include <type_traits>

// ---- element records ----

#define DETECTIONBOX_FIELDS(F) \
    F(float, left) F(float, top) F(float, bottom) F(float, right) F(int32_t, track_id)
// Each LINK_RECORD declares the members in list order, and visit, visitPair and equality walk them
// in that order; reordering a list therefore changes the wire order and any brace initializer of
// the record, e.g. {left, top, bottom, right, track_id} here sets bottom third.
LINK_RECORD(DetectionBox, DETECTIONBOX_FIELDS)

#define FORMATIONPOINT_FIELDS(F) F(double, x) F(double, y) F(double, z)
LINK_RECORD(FormationPoint, FORMATIONPOINT_FIELDS)

#define PARAMENTRY_FIELDS(F) F(uint8_t, type) F(std::string, name) F(std::string, value)
LINK_RECORD(ParamEntry, PARAMENTRY_FIELDS)

#define CUSTOMDATAENTRY_FIELDS(F) F(std::string, name) F(uint8_t, type) F(std::string, value)
LINK_RECORD(CustomDataEntry, CUSTOMDATAENTRY_FIELDS)

// ---- received records ----

#define UAVSTATE_FIELDS(F)                                                          \
    F(int32_t, stamp_sec) F(int32_t, stamp_nsec) F(uint8_t, uav_id)                 \
    F(uint8_t, location_source) F(std::string, mode) F(bool, connected)             \
    F(bool, armed) F(bool, odom_valid) F(uint8_t, gps_status) F(uint8_t, gps_num)   \
    F(float, latitude) F(float, longitude) F(float, altitude) F(f32x3, position)    \
    F(f32x3, velocity) F(f32x3, attitude) F(f64x4, attitude_q)                      \
    F(f32x3, attitude_rate) F(float, battery_state) F(float, battery_percetage)     \
    F(std::string, extra_text)
LINK_RECORD(UAVState, UAVSTATE_FIELDS)

#define UGVSTATE_FIELDS(F)                                                          \
    F(int32_t, stamp_sec) F(int32_t, stamp_nsec) F(uint8_t, ugv_id)                 \
    F(f32x3, position) F(f32x3, velocity) F(f32x3, attitude) F(float, battery)      \
    F(f64x4, attitude_q) F(std::string, extra_text)
LINK_RECORD(UGVState, UGVSTATE_FIELDS)

#define UAVCONTROLSTATE_FIELDS(F)                                                   \
    F(uint8_t, uav_id) F(uint8_t, control_state) F(uint8_t, pos_controller)         \
    F(bool, failsafe) F(std::string, extra_text)
LINK_RECORD(UAVControlState, UAVCONTROLSTATE_FIELDS)

#define HEARTBEAT_FIELDS(F) F(int32_t, count) F(std::string, message)
LINK_RECORD(Heartbeat, HEARTBEAT_FIELDS)

#define TEXTINFO_FIELDS(F)                                                          \
    F(int32_t, timestamp) F(uint8_t, level) F(std::string, message)                 \
    F(std::string, extra_text)
LINK_RECORD(TextInfo, TEXTINFO_FIELDS)

#define GIMBALSTATE_FIELDS(F)                                                       \
    F(uint8_t, Id) F(uint8_t, feedbackMode) F(uint8_t, mode) F(bool, isRecording)   \
    F(uint8_t, zoomState) F(float, zoomVal) F(f32x3, imuAngle) F(f32x3, rotorAngle) \
    F(f32x3, imuAngleVel) F(f32x3, rotorAngleTarget) F(std::string, extra_text)
LINK_RECORD(GimbalState, GIMBALSTATE_FIELDS)

#define VISIONDIFF_FIELDS(F)                                                        \
    F(uint8_t, id) F(uint8_t, detect) F(int16_t, objectX) F(int16_t, objectY)       \
    F(int16_t, objectWidth) F(int16_t, objectHeight) F(int16_t, frameWidth)         \
    F(int16_t, frameHeight) F(float, kp) F(float, ki) F(float, kd)                  \
    F(uint8_t, ctlMode) F(float, currSize) F(float, maxSize) F(float, minSize)      \
    F(float, trackIgnoreError) F(bool, autoZoom) F(std::string, extra_text)
LINK_RECORD(VisionDiff, VISIONDIFF_FIELDS)

#define MULTIDETECTIONINFO_FIELDS(F)                                                \
    F(uint8_t, id) F(int32_t, box_count) F(std::vector<DetectionBox>, boxes)
LINK_RECORD(MultiDetectionInfo, MULTIDETECTIONINFO_FIELDS)

// ---- records sent (and some echoed back) ----

#define SWARMCOMMAND_FIELDS(F)                                                      \
    F(std::string, source) F(uint8_t, swarm_num) F(uint8_t, location_source)        \
    F(uint8_t, swarm_cmd) F(f32x3, leader_pos) F(f32x2, leader_vel)                 \
    F(float, formation_size) F(uint8_t, formation_shape) F(u32x4, reserved_a)       \
    F(u32x3, reserved_b) F(std::vector<FormationPoint>, formation_points)           \
    F(std::string, extra_text)
LINK_RECORD(SwarmCommand, SWARMCOMMAND_FIELDS)

#define UAVCOMMAND_FIELDS(F)                                                        \
    F(int32_t, stamp_sec) F(int32_t, stamp_nsec) F(uint8_t, Agent_CMD)              \
    F(uint8_t, Hold_Mode) F(uint8_t, Move_mode) F(f32x3, position_ref)              \
    F(f32x3, velocity_ref) F(f32x3, acceleration_ref) F(float, yaw_ref)             \
    F(bool, Yaw_Rate_Mode) F(float, yaw_rate_ref) F(f32x4, att_ref)                 \
    F(double, latitude) F(double, longitude) F(double, altitude)                    \
    F(uint32_t, Command_ID) F(std::string, extra_text)
LINK_RECORD(UAVCommand, UAVCOMMAND_FIELDS)

#define PARAMSETTINGS_FIELDS(F) F(uint8_t, module) F(std::vector<ParamEntry>, params)
LINK_RECORD(ParamSettings, PARAMSETTINGS_FIELDS)

#define UGVCOMMAND_FIELDS(F)                                                        \
    F(int32_t, stamp_sec) F(int32_t, stamp_nsec) F(uint32_t, Command_ID)            \
    F(uint8_t, mode) F(f32x2, position_ref) F(float, yaw_ref) F(f32x2, linear_vel)  \
    F(float, angular_vel) F(std::string, extra_text)
LINK_RECORD(UGVCommand, UGVCOMMAND_FIELDS)

#define MODESELECTION_FIELDS(F)                                                     \
    F(uint8_t, mode) F(std::vector<uint8_t>, robot_ids) F(uint8_t, flag)            \
    F(uint8_t, is_simulation) F(int32_t, swarm_num) F(std::string, shell_command)
LINK_RECORD(ModeSelection, MODESELECTION_FIELDS)

#define GIMBALCONTROL_FIELDS(F)                                                     \
    F(uint8_t, Id) F(uint8_t, mode) F(uint8_t, roll_mode) F(uint8_t, pitch_mode)    \
    F(uint8_t, yaw_mode) F(f32x3, rates) F(uint8_t, reserved) F(uint8_t, zoom)      \
    F(std::string, extra_text)
LINK_RECORD(GimbalControl, GIMBALCONTROL_FIELDS)

#define GIMBALSERVICE_FIELDS(F) F(uint8_t, service) F(bool, enable)
LINK_RECORD(GimbalService, GIMBALSERVICE_FIELDS)

#define GIMBALPARAMSET_FIELDS(F) F(std::string, name) F(double, value)
LINK_RECORD(GimbalParamSet, GIMBALPARAMSET_FIELDS)

#define WINDOWPOSITION_FIELDS(F)                                                    \
    F(uint8_t, mode) F(int16_t, x) F(int16_t, y) F(int16_t, width)                  \
    F(int16_t, height) F(int16_t, point_x) F(int16_t, point_y) F(int32_t, track_id) \
    F(std::string, extra_text_a) F(std::string, extra_text_b)
LINK_RECORD(WindowPosition, WINDOWPOSITION_FIELDS)

// Built by the custom data editor; never encoded.
#define CUSTOMDATASEGMENT_FIELDS(F) F(std::vector<CustomDataEntry>, entries)
LINK_RECORD(CustomDataSegment_1, CUSTOMDATASEGMENT_FIELDS)

// Message type numbers on the wire.
enum MsgType : int {
    // Numbers must be unique across AllRecords, which the check at the end enforces; gaps such as
    // 107 and 109 belong to no record here.
    MSG_UAV_STATE = 1,
    MSG_UGV_COMMAND = 2,
    MSG_TEXT_INFO = 3,
    MSG_GIMBAL_STATE = 4,
    MSG_VISION_DIFF = 5,
    MSG_HEARTBEAT = 6,
    MSG_UGV_STATE = 7,
    MSG_MULTI_DETECTION_INFO = 8,
    MSG_UAV_CONTROL_STATE = 9,
    MSG_SWARM_COMMAND = 101,
    MSG_MODE_SELECTION = 102,
    MSG_GIMBAL_CONTROL = 103,
    MSG_GIMBAL_SERVICE = 104,
    MSG_GIMBAL_PARAM_SET = 105,
    MSG_WINDOW_POSITION = 106,
    MSG_UAV_COMMAND = 108,
    MSG_PARAM_SETTINGS = 110,
    // MSG_UNKNOWN and MSG_MISMATCH are negative, apart from every record's positive number, and no
    // MsgTypeOf specialization maps to them.
    MSG_UNKNOWN = -1,
    MSG_MISMATCH = -2,
};

// The wire type of each record.
template <class R> struct MsgTypeOf;
// Each use specializes MsgTypeOf for one record; the macro is undefined after the list so it does
// not reach files that include this header.
#define LINK_MSG_TYPE(R, T) template <> struct MsgTypeOf<R> { static constexpr int value = T; };
// A record added to AllRecords needs a line here too, else DistinctWireTypes reads an undefined
// MsgTypeOf and the build fails.
LINK_MSG_TYPE(UAVState, MSG_UAV_STATE)
LINK_MSG_TYPE(UGVCommand, MSG_UGV_COMMAND)
LINK_MSG_TYPE(TextInfo, MSG_TEXT_INFO)
LINK_MSG_TYPE(GimbalState, MSG_GIMBAL_STATE)
LINK_MSG_TYPE(VisionDiff, MSG_VISION_DIFF)
LINK_MSG_TYPE(Heartbeat, MSG_HEARTBEAT)
LINK_MSG_TYPE(UGVState, MSG_UGV_STATE)
LINK_MSG_TYPE(MultiDetectionInfo, MSG_MULTI_DETECTION_INFO)
LINK_MSG_TYPE(UAVControlState, MSG_UAV_CONTROL_STATE)
LINK_MSG_TYPE(SwarmCommand, MSG_SWARM_COMMAND)
LINK_MSG_TYPE(ModeSelection, MSG_MODE_SELECTION)
LINK_MSG_TYPE(GimbalControl, MSG_GIMBAL_CONTROL)
LINK_MSG_TYPE(GimbalService, MSG_GIMBAL_SERVICE)
LINK_MSG_TYPE(GimbalParamSet, MSG_GIMBAL_PARAM_SET)
LINK_MSG_TYPE(WindowPosition, MSG_WINDOW_POSITION)
LINK_MSG_TYPE(UAVCommand, MSG_UAV_COMMAND)
LINK_MSG_TYPE(ParamSettings, MSG_PARAM_SETTINGS)
#undef LINK_MSG_TYPE

// Every record type the link knows, in type order: the decoder's storage, the
// codec's dispatch and the tests all walk this one list.
using AllRecords = std::tuple<UAVState, UGVCommand, TextInfo, GimbalState, VisionDiff, Heartbeat, UGVState,
                              MultiDetectionInfo, UAVControlState, SwarmCommand, ModeSelection, GimbalControl,
                              GimbalService, GimbalParamSet, WindowPosition, UAVCommand, ParamSettings>;

// No two records share a wire type number. A clash fails in
// DistinctWireTypes<A, B>, so the compiler's "in instantiation of" line names
// both records.
namespace linkdetail {
// Pairs of one type pass, since distinctFromAll compares each record with the whole list, itself
// included.
template <class A, class B> struct DistinctWireTypes {
    static_assert(std::is_same_v<A, B> || MsgTypeOf<A>::value != MsgTypeOf<B>::value,
                  "two records of AllRecords have one wire type number");
    // value exists so the fold expressions must instantiate the class, and with it the
    // static_assert.
    static constexpr bool value = true;
};
// Folds over R with &&, instantiating DistinctWireTypes of A with each record of R in turn.
template <class A, class... R> constexpr bool distinctFromAll() { return (DistinctWireTypes<A, R>::value && ...); }
// The pointer parameter only carries the tuple type for deduction; for the 17 records of
// AllRecords this instantiates 17 × 17 = 289 pairs, 17 of them a record with itself, so each
// distinct pair is checked twice.
template <class... R> constexpr bool wireTypesDistinct(const std::tuple<R...> *) { return (distinctFromAll<R, R...>() && ...); }
}  // namespace linkdetail
// The null pointer is never dereferenced; its type alone lets wireTypesDistinct deduce the pack
// from AllRecords.
static_assert(linkdetail::wireTypesDistinct(static_cast<const AllRecords *>(nullptr)));

// Calls f(record) with a default-built record of every type in AllRecords.
template <class F> void forEachRecordType(F &&f)
{
    // AllRecords{} default-builds one record of each type, strings and vectors empty, on every
    // call; the comma fold passes them by value to f in list order, UAVState first and
    // ParamSettings last.
    std::apply([&f](auto... records) { (f(records), ...); }, AllRecords{});
}
