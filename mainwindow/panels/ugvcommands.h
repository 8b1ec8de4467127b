#pragma once
// The single-vehicle UGV panel: the typed drive command and the stop and test
// buttons. Every builder refuses a vehicle that is not a UGV.

#include "built.h"
#include "records.h"
#include "recordvalues.h"
#include "vehicleref.h"

#include <QString>
#include <QStringList>

// The items of comboBox_ugv_mode: the drive modes; Hold and Test have buttons
// of their own.
QStringList ugvModeItems();

// The mode (RecordValues::UgvMode) named by comboBox_ugv_mode's text; -1 for
// a name it does not know.
int ugvModeOfText(const QString &text);

// The UGV edits, as flags of the fields a mode shows.
namespace UGVField {
enum : int { PositionX = 1, PositionY = 2, Yaw = 4, LinearVx = 8, LinearVy = 16, AngularVel = 32 };
}  // namespace UGVField
int ugvModeFields(int mode);

struct UGVFields {
    QString positionX;   // lineEdit_ugv_position_ref_x, m
    QString positionY;   // lineEdit_ugv_position_ref_y, m
    QString yaw;         // lineEdit_ugv_yaw_ref, degrees
    QString linearVx;    // lineEdit_ugv_linear_vel_vx, m/s
    QString linearVy;    // lineEdit_ugv_linear_vel_vy, m/s
    QString angularVel;  // lineEdit_ugv_angular_vel, rad/s
};

// pushButton_ugv_send ("上传"): the fields the mode shows must hold numbers
// (-999..999); a hidden field still carries what it holds, or 0.
Built<UGVCommand> ugvDriveCommand(const CurrentVehicle &vehicle, const QString &modeText, const UGVFields &fields);

// ugv_control_hold ("停止", UgvMode::Hold) and ugv_control_test ("测试：走圆", UgvMode::Test).
Built<UGVCommand> ugvButtonCommand(const CurrentVehicle &vehicle, RecordValues::UgvMode::Value mode);
