#ifndef TOPICKIND_H
#define TOPICKIND_H

// What a rosbridge topic carries; stored as a plain int with each topic.
enum TopicKind {
    GridMapCloud = 1,
    VehicleMeshPose = 2,
    OptimalList = 3,
    OctomapCloud = 4,
    OdomPose = 5,
    Trajectory = 6
};

#endif // TOPICKIND_H
