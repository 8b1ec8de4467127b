/*
 * Lays out the unscaled points of each shape. points dispatches on the shape to column, triangle,
 * square or circle, and square falls back to grid for sizes that have no table. Coordinates are
 * computed in float and widened to double by at, and z is always 0.
 */
#include "formationlayout.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

FormationPoint at(float x, float y)
{
    return {static_cast<double>(x), static_cast<double>(y), 0.0};
}

std::vector<FormationPoint> fromTable(std::initializer_list<std::pair<float, float>> table)
{
    std::vector<FormationPoint> out;
    for (const auto &p : table) out.push_back(at(p.first, p.second));
    return out;
}

}  // namespace

std::vector<FormationPoint> FormationLayout::points(int shape, int n)
{
    // An n of zero or less yields no points for any shape.
    if (n <= 0) return {};
    using namespace RecordValues;
    switch (shape) {
    case FormationShape::OneColumn: return column(n);
    case FormationShape::Triangle: return triangle(n);
    case FormationShape::Square: return square(n);
    case FormationShape::Circular: return circle(n);
    default: return {};
    }
}

std::vector<FormationPoint> FormationLayout::column(int n)
{
    // Odd n is centred on 0; even n runs from -n/2 to n/2 - 1.
    const int first = n % 2 ? (n - 1) / 2 : n / 2;
    std::vector<FormationPoint> out;
    for (int k = 0; k < n; ++k) out.push_back(at(0.f, static_cast<float>(k - first)));
    return out;
}

std::vector<FormationPoint> FormationLayout::triangle(int n)
{
    std::vector<FormationPoint> out(static_cast<size_t>(n));
    // Odd n: a V with its apex at (l, 0), where k and n-1-k mirror across y = 0 and k = l writes
    // the apex twice. E.g. n 5, l 2: (0,-2), (1,-1), (2,0), (1,1), (0,2).
    if (n % 2) {
        const int l = (n - 1) / 2;
        for (int k = 0; k <= l; ++k) {
            out[static_cast<size_t>(k)] = at(static_cast<float>(k), static_cast<float>(k - l));
            out[static_cast<size_t>(n - 1 - k)] = at(static_cast<float>(k), static_cast<float>(l - k));
        }
        return out;
    }
    // Even n: the lower arm rises from (0, 1-m) and the upper arm mirrors it, except that j = m
    // puts the last point at (0,0). E.g. n 4: (0,-1), (1,0), (0,0), (0,1). With n 2, both points
    // are (0,0), which refusal rejects.
    const int m = n / 2;
    for (int j = 1; j <= m; ++j) {
        out[static_cast<size_t>(j - 1)] = at(static_cast<float>(j - 1), static_cast<float>(j - m));
        out[static_cast<size_t>(n - j)] =
            j == m ? at(0.f, 0.f) : at(static_cast<float>(j - 1), static_cast<float>(m - j));
    }
    return out;
}

std::vector<FormationPoint> FormationLayout::square(int n)
{
    // Sizes 4 to 10 use fixed tables; every other size, 1 to 3 included, goes to grid.
    switch (n) {
    case 4: return fromTable({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    case 5: return fromTable({{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}});
    case 6: return fromTable({{-0.5f, -1}, {0.5f, -1}, {0.5f, 0}, {-0.5f, 0}, {0.5f, 1}, {-0.5f, 1}});
    case 7: return fromTable({{-1, -1}, {0, -1}, {1, -1}, {0, 0}, {1, 1}, {0, 1}, {-1, 1}});
    case 8: return fromTable({{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}});
    case 9: return fromTable({{-1, -1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {-1, 1}});
    case 10:
        return fromTable({{-0.5f, -2}, {0.5f, -2}, {-0.5f, -1}, {0.5f, -1}, {-0.5f, 0}, {0.5f, 0}, {0.5f, 1},
                          {-0.5f, 1}, {0.5f, 2}, {-0.5f, 2}});
    default: return grid(n);
    }
}

std::vector<FormationPoint> FormationLayout::grid(int n)
{
    // Swarm sizes without a drawn square: rows of ceil(sqrt(n)) points one unit
    // apart, centred on the leader, filled from the lowest row.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + columns - 1) / columns;
    std::vector<FormationPoint> out;
    for (int k = 0; k < n; ++k) {
        const int row = k / columns;
        const int col = k % columns;
        out.push_back(at(static_cast<float>(col) - static_cast<float>(columns - 1) / 2.f,
                         static_cast<float>(row) - static_cast<float>(rows - 1) / 2.f));
    }
    return out;
}

std::vector<FormationPoint> FormationLayout::circle(int n)
{
    // Radius n / 2pi puts neighbours one unit apart along the circle.
    const float h = static_cast<float>(kTwoPi / n);
    const float j = static_cast<float>(n / kTwoPi);
    std::vector<FormationPoint> out(static_cast<size_t>(n));
    // Odd n starts at angle 0 on the x axis and steps counter-clockwise.
    if (n % 2) {
        for (int k = 0; k < n; ++k) {
            const float a = static_cast<float>(k) * h;
            out[static_cast<size_t>(k)] = at(j * std::cos(a), j * std::sin(a));
        }
        return out;
    }
    // Even n starts half a step off the x axis and pairs each point i with its mirror n-1-i below.
    // Both halves are pushed 0.5 further from y = 0.
    for (int i = 0; i < n / 2; ++i) {
        const float a = static_cast<float>(i) * h + h / 2.f;
        const float x = j * std::cos(a);
        const float y = j * std::sin(a);
        out[static_cast<size_t>(i)] = at(x, y + 0.5f);
        out[static_cast<size_t>(n - 1 - i)] = at(x, -y - 0.5f);
    }
    return out;
}
