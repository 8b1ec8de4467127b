#pragma once
// Hands the formation points of a swarm command out to the swarm's UAVs: lays
// the shape out, scales and moves it to the leader, sorts it, and assigns the
// points by the UAVs' positions or by an assignment kept from before.

#include "records.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct SwarmPosition {
    double x = 0;
    double y = 0;
    double z = 0;
};

class FormationAllocator
{
public:
    struct Input {
        SwarmCommand command;                 // its formation_points are replaced
        std::vector<SwarmPosition> positions; // UAV1..UAVn, minus the swarm origin
        double originX = 0;
        double originY = 0;
        bool dynamic = true;
        std::vector<int> order;               // per UAV index, its point index; n entries in 0..n-1
    };
    struct Result {
        SwarmCommand command;  // element k of formation_points is the point of UAV k+1
        std::vector<int> order;
    };

    static Result allocate(const Input &input);

    // The shape's points scaled by formation_size, moved to leader_pos and
    // sorted by ascending y (y equal to two decimals: descending x).
    static std::vector<FormationPoint> placedPoints(const SwarmCommand &command, int n);
    // Sideways shift of the points for UWB positioning, from how many UAVs stand
    // below UAV1; 0 for any other location source.
    static float lateralOffset(const SwarmCommand &command, const std::vector<SwarmPosition> &positions);
    // Why the swarm's UAVs cannot be given the points of shape, for the
    // operator; empty when they can. uavKeys: the swarm's UAV keys, ascending.
    static QString refusal(int shape, const std::vector<int> &uavKeys);
    // True when two points are equal in x, y and z.
    static bool hasRepeatedPoint(const std::vector<FormationPoint> &points);
    // Why an allocation whose points coincide is not sent, naming the first pair.
    static QString repeatedPointsText(const std::vector<FormationPoint> &points);
    // The question put to the operator before a dynamically allocated formation is sent.
    static QString questionText(const std::vector<FormationPoint> &points);

private:
    static std::optional<std::pair<size_t, size_t>> firstRepeatedPair(const std::vector<FormationPoint> &points);
    static std::vector<int> dynamicOrder(const std::vector<SwarmPosition> &positions);
};
