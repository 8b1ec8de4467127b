#pragma once
// Formation points of each shape in formation units, before scaling and
// before they are moved to the leader.

#include "records.h"
#include "recordvalues.h"

#include <vector>

class FormationLayout
{
public:
    // True for the shapes whose points the station lays out (One_column to Circular).
    static bool isLaidOut(int shape)
    {
        return shape >= RecordValues::FormationShape::OneColumn && shape <= RecordValues::FormationShape::Circular;
    }

    // n points (X, Y, 0) of the shape, in single precision as the vehicles
    // expect them. Empty for a shape that is not laid out.
    static std::vector<FormationPoint> points(int shape, int n);

private:
    static std::vector<FormationPoint> column(int n);
    static std::vector<FormationPoint> triangle(int n);
    static std::vector<FormationPoint> square(int n);
    static std::vector<FormationPoint> grid(int n);
    static std::vector<FormationPoint> circle(int n);
};
