#pragma once
// One simulated vehicle for a person watching the station: it flies (or drives)
// a circle, sends its states, heartbeats, now and then a text message and, as a
// UAV, its gimbal state, from its own loopback address; it prints every record
// the station sends it, echoes the commands a vehicle echoes and, as a UAV,
// answers parameter loads and edits with its parameter groups.

#include "vehicleparameters.h"
#include "vehiclepeer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

class SimulatedVehicle : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Uav, Ugv };

    struct Motion {
        double radius = 10;        // metres
        double phase = 0;          // radians, where the vehicle starts on its circle
        double angularSpeed = 0.2; // radians per second
        double height = 0;         // metres
    };

    struct Options {
        double stateRate = 10;  // states per second
        bool tcp = false;       // TCP to the station instead of datagrams
        double battery = 0.9;   // a UAV's remaining charge, 0 to 1
    };

    // UAV n at 127.0.0.(n+1), UGV n at 127.0.1.(n+1): every vehicle has an
    // address of its own on loopback, so each can be registered by address.
    static QHostAddress addressOf(Kind kind, int number);

    // print receives one line per record the station sent, without newline.
    SimulatedVehicle(Kind kind, int number, Motion motion, Options options,
                     std::function<void(const std::string &)> print, QObject *parent = nullptr);

    // Binds the vehicle's address and its command port, sends the first
    // records and starts the timers. False, with a reason, when it cannot.
    bool start(QString &error);

    QString name() const;
    int key() const { return kind_ == Kind::Uav ? number_ : -number_; }
    QHostAddress address() const { return addressOf(kind_, number_); }

private:
    void sendState();
    void sendHeartbeat();
    void sendGimbalState();
    void sendText();
    void takeFrames();
    // Sends the vehicle's answer to a parameter group; what the printed line adds about it.
    std::string answerParameters(const ParamSettings &request);
    template <class R> void send(const R &record);
    bool sendBytes(const QByteArray &frame);
    double seconds() const;

    Kind kind_;
    int number_;
    Motion motion_;
    Options options_;
    std::function<void(const std::string &)> print_;
    VehiclePeer peer_;
    VehicleParameters parameters_;
    QElapsedTimer clock_;
    QTimer stateTimer_;
    QTimer heartbeatTimer_;
    QTimer gimbalTimer_;
    QTimer textTimer_;
    int heartbeatCount_ = 0;
    int textCount_ = 0;
    QElapsedTimer lastConnectAttempt_;
};
