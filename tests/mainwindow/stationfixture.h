#pragma once
// What the vehicle-list tests share: a main window with communication started,
// message boxes answered by the test, a vehicle peer on 127.0.0.1 that takes
// the station's commands, and access to the form's widgets by name.

#include "frmmain.h"
#include "groundstation.h"
#include "boxrecorder.h"
#include "feedbacklines.h"
#include "robot.h"
#include "stationconfig.h"
#include "vehiclepeer.h"
#include "widgetbyname.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPair>
#include <QTableWidget>
#include <QtTest>

#include <memory>

inline ModeSelection linkSelection(int mode, uint8_t id, uint8_t flag)
{
    ModeSelection m{};
    m.mode = static_cast<uint8_t>(mode);
    m.robot_ids = {id};
    m.flag = flag;
    return m;
}

class Station
{
public:
    // A station starts as on a first start, not with the vehicles the previous
    // one of the test saved, unless the test restarts it on purpose.
    enum Start { FirstStart, Restart };
    explicit Station(Start start = FirstStart)
    {
        static char name[] = "tst_mainwindow";
        static char *argv[] = {name, nullptr};
        if (start == FirstStart)
            QFile::remove(StationConfig::defaultPath());
        window.setupCommunication(1, argv);
    }

    template <class W> W *widget(const char *name) { return widgetByName<W>(window, name); }
    QAbstractButton *button(const char *name) { return widget<QAbstractButton>(name); }
    QString text(const char *label) { return widget<QLabel>(label)->text(); }
    GroundStation *hub() { return window.fleetHub(); }
    QComboBox *vehicles() { return widget<QComboBox>("comboBox_robot"); }
    QTableWidget *table() { return widget<QTableWidget>("tableWidget_robot"); }

    void add(const QString &name, const QString &ip)
    {
        widget<QLineEdit>("lineEdit_name")->setText(name);
        widget<QLineEdit>("lineEdit_ip")->setText(ip);
        button("btnAddRobot")->click();
    }
    // Registers one vehicle and connects it, as the only one ticked.
    void addConnected(const QString &name, const QString &ip)
    {
        add(name, ip);
        tick(name);
        button("btnReconnect")->click();
    }
    // The row click the operator makes before modify or delete.
    void clickRow(const QString &name)
    {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, 1)->text() == name)
                emit table()->cellClicked(row, 1);
    }
    void tick(const QString &name)
    {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, 1)->text() == name)
                qobject_cast<QCheckBox *>(table()->cellWidget(row, 0))->click();
    }
    QStringList comboItems()
    {
        QStringList items;
        for (int i = 0; i < vehicles()->count(); ++i)
            items << vehicles()->itemText(i);
        return items;
    }

    frmMain window;
};

// A UAV state that looks healthy on the strip; every send gets a new time.
// The hub routes a UAV state by the id inside it.
struct UavStateSource {
    UAVState state{};
    explicit UavStateSource(uint8_t id)
    {
        state.uav_id = id;
        state.location_source = 5;
        state.gps_status = 6;
        state.gps_num = 12;
        state.connected = true;
        state.armed = true;
        state.odom_valid = true;
        state.mode = "OFFBOARD";
        state.position = {1.5f, -2.25f, 3.0f};
        state.velocity = {0.5f, 0.25f, -0.75f};
        state.battery_state = 24.2f;
        state.battery_percetage = 0.85f;
        state.latitude = 30.5f;
        state.longitude = 114.25f;
    }
    const UAVState &next()
    {
        ++state.stamp_sec;
        return state;
    }
};
