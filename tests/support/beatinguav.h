#pragma once
// UAV 1 on the station's multicast group: a heartbeat and its state four times
// a second, with the charge of the moment, and the records in `alsoSent`
// after them. It takes the station's commands.

#include "vehiclepeer.h"

#include <QTimer>

#include <functional>

struct BeatingUav {
    BeatingUav()
    {
        state.uav_id = 1;
        state.connected = true;
        state.odom_valid = true;
        state.battery_state = 22.0f;
        peer.listen();
        QObject::connect(&beat, &QTimer::timeout, [this] {
            ++state.stamp_sec;
            state.battery_percetage = charge;
            peer.sendMulticast(Heartbeat{1, "CPUUsage:10"}, 1);
            peer.sendMulticast(state, 1);
            if (alsoSent)
                alsoSent(peer);
        });
        beat.start(250);
    }
    VehiclePeer peer;
    UAVState state{};
    float charge = 0.15f;
    std::function<void(VehiclePeer &)> alsoSent;
    QTimer beat;
};
