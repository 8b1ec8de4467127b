#pragma once
// The parameters a simulated UAV's communication bridge keeps and reports, in
// the four groups the station's parameter pages show (1 control, 2
// communication, 3 swarm control, 4 trajectory test), each name as the ROS
// parameter server holds it, below the bridge's node "/communication_bridge/".

#include "records.h"

#include <cstdint>
#include <optional>
#include <vector>

class VehicleParameters
{
public:
    // robotId: the vehicle's number, which its communication group reports.
    explicit VehicleParameters(int robotId);

    // What the vehicle answers a group from the station with. A group without
    // entries asks for the whole group. Entries set the parameters they name
    // (other names are not the vehicle's and change nothing); the whole group
    // goes back with the new values, so the station's copy stays complete.
    // Nothing for a group the vehicle does not have, or that changed nothing.
    std::optional<ParamSettings> answer(const ParamSettings &request);

private:
    std::vector<ParamSettings> groups_;
};
