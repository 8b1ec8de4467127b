/*
 * Assigns formation points to the swarm's UAVs. allocate takes the sorted points from placedPoints
 * and shifts them sideways by lateralOffset. It then gives point order[k] to UAV k+1, where order
 * comes from dynamicOrder on the UAVs' positions or from the input. The other static helpers build
 * the operator's texts: refusal checks the swarm before allocation, and firstRepeatedPair finds
 * coinciding points after it.
 */
#include "formationallocator.h"

#include "formationlayout.h"

#include <QDebug>
#include <QObject>

#include <cmath>
#include <map>
#include <utility>

namespace {
QString twoDecimals(double v)
{
    return QString::number(v, 'f', 2);
}
}  // namespace

std::vector<FormationPoint> FormationAllocator::placedPoints(const SwarmCommand &command, int n)
{
    std::vector<FormationPoint> p = FormationLayout::points(command.formation_shape, n);
    // Scaling and the move to the leader are single precision, like the layout.
    for (FormationPoint &point : p) {
        const float x = static_cast<float>(point.x) * command.formation_size;
        const float y = static_cast<float>(point.y) * command.formation_size;
        point.x = static_cast<double>(x + command.leader_pos[0]);
        point.y = static_cast<double>(y + command.leader_pos[1]);
        point.z = static_cast<double>(static_cast<float>(point.z) + command.leader_pos[2]);
    }
    // Pairwise selection sort: after pass j, slot j holds the lowest remaining y, and among rows
    // level to two decimals it holds the largest x. Comparing the rounded text lets values that
    // differ only by float noise count as one row.
    for (size_t j = 0; j + 1 < p.size(); ++j) {
        for (size_t k = j + 1; k < p.size(); ++k) {
            const bool level = twoDecimals(p[j].y) == twoDecimals(p[k].y);
            if (level ? p[k].x > p[j].x : p[j].y > p[k].y) std::swap(p[j], p[k]);
        }
    }
    return p;
}

float FormationAllocator::lateralOffset(const SwarmCommand &command, const std::vector<SwarmPosition> &positions)
{
    if (command.location_source != RecordValues::LocationSource::Uwb || positions.empty()) return 0.f;
    const float firstY = static_cast<float>(positions[0].y);
    int below = 0;
    for (size_t k = 1; k < positions.size(); ++k)
        if (static_cast<float>(positions[k].y) < firstY) ++below;
    const int n = static_cast<int>(positions.size());
    // E.g. 5 UAVs, one of them below UAV1, formation_size 2: (5/2 - 1) * 2 = 2. The integer n / 2
    // treats 4 and 5 UAVs alike.
    return static_cast<float>(n / 2 - below) * command.formation_size;
}

std::vector<int> FormationAllocator::dynamicOrder(const std::vector<SwarmPosition> &positions)
{
    // The lowest UAV (y, with 0.5 of tolerance) takes the lowest point; among
    // level UAVs the one furthest right goes first.
    std::map<int, float> remaining;
    for (size_t k = 0; k < positions.size(); ++k) remaining[static_cast<int>(k)] = static_cast<float>(positions[k].y);
    std::vector<int> order(positions.size());
    const int n = static_cast<int>(positions.size());
    // Each round scans the remaining UAVs. A UAV more than 0.5 lower replaces the candidate, and
    // one within 0.5 replaces it only when it lies further right. The first pick therefore gets
    // point 0, the lowest of the sorted points.
    while (!remaining.empty()) {
        int candidate = remaining.begin()->first;
        for (const auto &e : remaining) {
            const float cy = remaining[candidate];
            if (std::fabs(cy - e.second) > 0.5f) {
                if (cy > e.second) candidate = e.first;
            } else if (positions[static_cast<size_t>(e.first)].x > positions[static_cast<size_t>(candidate)].x) {
                candidate = e.first;
            }
        }
        // n - remaining.size() counts the rounds already done: 0 for the first pick, n-1 for the
        // last.
        order[static_cast<size_t>(candidate)] = n - static_cast<int>(remaining.size());
        remaining.erase(candidate);
    }
    return order;
}

FormationAllocator::Result FormationAllocator::allocate(const Input &input)
{
    const int n = static_cast<int>(input.positions.size());
    // When not dynamic, input.order is used as given. Each entry must index a point of p for the
    // lookup below.
    Result result{input.command, input.dynamic ? dynamicOrder(input.positions) : input.order};
    const std::vector<FormationPoint> p = placedPoints(input.command, n);
    const float d = lateralOffset(input.command, input.positions);
    // Every UAV gets a slot first, so a shape that yields fewer points (an unsupported shape
    // yields none) leaves the remaining slots default-constructed.
    result.command.formation_points.assign(static_cast<size_t>(n), FormationPoint{});
    for (int k = 0; k < n && static_cast<size_t>(k) < p.size(); ++k) {
        const FormationPoint &from = p[static_cast<size_t>(result.order[static_cast<size_t>(k)])];
        FormationPoint &to = result.command.formation_points[static_cast<size_t>(k)];
        // The origin, removed from the positions, is added back here. The UWB offset moves only y,
        // and z keeps the leader's height.
        to = {input.originX + from.x, input.originY + from.y + static_cast<double>(d), from.z};
        if (input.dynamic) qDebug().noquote() << k + 1 << "(" << to.x << to.y << ")";
    }
    return result;
}

QString FormationAllocator::refusal(int shape, const std::vector<int> &uavKeys)
{
    if (!FormationLayout::isLaidOut(shape)) return QObject::tr("不支持的编队形状,请重新选择!!!");
    // Point k belongs to UAV k+1, so the UAVs must be exactly UAV1 to UAVn.
    for (size_t k = 0; k < uavKeys.size(); ++k)
        if (uavKeys[k] != static_cast<int>(k) + 1)
            return QObject::tr("集群中的无人机须为UAV1至UAV%1,无法自主分配编队点!!!").arg(uavKeys.size());
    // Two UAVs lay a triangle out as one point twice.
    if (shape == RecordValues::FormationShape::Triangle && uavKeys.size() == 2)
        return QObject::tr("三角形编队需要至少3架无人机：2架无人机的两个编队点重合，请选择其他队形");
    return QString();
}

std::optional<std::pair<size_t, size_t>> FormationAllocator::firstRepeatedPair(const std::vector<FormationPoint> &points)
{
    // Coordinates are compared exactly. The result is the lowest j with its first equal k, which
    // the text reports as UAV j+1 and UAV k+1.
    for (size_t j = 0; j < points.size(); ++j)
        for (size_t k = j + 1; k < points.size(); ++k)
            if (points[j].x == points[k].x && points[j].y == points[k].y && points[j].z == points[k].z)
                return std::make_pair(j, k);
    return std::nullopt;
}

bool FormationAllocator::hasRepeatedPoint(const std::vector<FormationPoint> &points)
{
    return firstRepeatedPair(points).has_value();
}

QString FormationAllocator::repeatedPointsText(const std::vector<FormationPoint> &points)
{
    const auto pair = firstRepeatedPair(points);
    if (!pair) return QString();
    const FormationPoint &p = points[pair->first];
    return QObject::tr("自主分配失败：UAV%1与UAV%2的编队点重合(%3,%4,%5)，请检查编队间距和参考位置")
        .arg(pair->first + 1)
        .arg(pair->second + 1)
        .arg(twoDecimals(p.x), twoDecimals(p.y), twoDecimals(p.z));
}

QString FormationAllocator::questionText(const std::vector<FormationPoint> &points)
{
    QString text = QObject::tr("自主分配点依次为：\n");
    for (const FormationPoint &p : points)
        text += "(" + twoDecimals(p.x) + "," + twoDecimals(p.y) + "," + twoDecimals(p.z) + ")" + ", \n";
    return text + QObject::tr("是否继续执行？");
}
