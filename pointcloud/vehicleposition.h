#ifndef VEHICLEPOSITION_H
#define VEHICLEPOSITION_H

// The last vehicle position decoded from a vehicle-pose message, (0, 0, 0)
// before the first. Written by a decoding worker and read by the goal publish
// on the GUI thread, always as one unit.
struct VehiclePosition
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

VehiclePosition vehiclePosition();
void setVehiclePosition(const VehiclePosition &position);

#endif // VEHICLEPOSITION_H
