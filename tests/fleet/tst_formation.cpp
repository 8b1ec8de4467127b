/*
 * These tests cover FormationLayout, which gives the unit-spaced points of each shape for a swarm
 * size, and FormationAllocator, which scales them, moves them to the leader, sorts them, assigns
 * one to each UAV and builds the operator's texts. Shape numbers follow the rows: 0 column, 1
 * triangle, 2 square, 3 circle, and 4, the around circle, which has no layout. Allocation turns a
 * SwarmCommand, the UAV positions and a current order into points indexed by UAV and an order that
 * gives, for each UAV, the index of the sorted point it takes.
 */
#include "formationallocator.h"
#include "formationlayout.h"

#include <QtTest>

#include <cmath>

#include "recordmetatypes.h"

using Points = std::vector<FormationPoint>;
// Declaring these metatypes lets the vectors serve as QTest data columns.
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(std::vector<SwarmPosition>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The helper builds level points with z set to 0.
Points xy(std::initializer_list<std::pair<double, double>> list)
{
    Points out;
    for (const auto &p : list) out.push_back({p.first, p.second, 0.0});
    return out;
}

bool near(const FormationPoint &a, const FormationPoint &b)
{
    // Each axis gets a tolerance of 1e-4, since circle layouts and scaling go through trigonometry
    // and float fields.
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4 && std::fabs(a.z - b.z) < 1e-4;
}

QString show(const Points &points)
{
    QStringList parts;
    for (const auto &p : points) parts << QStringLiteral("(%1,%2,%3)").arg(p.x).arg(p.y).arg(p.z);
    return parts.join(' ');
}

void comparePoints(const Points &actual, const Points &expected)
{
    QVERIFY2(actual.size() == expected.size(), qPrintable(show(actual)));
    for (size_t i = 0; i < actual.size(); ++i)
        QVERIFY2(near(actual[i], expected[i]), qPrintable(QString::number(i) + ": " + show(actual)));
}

// Only shape, spacing, leader position and location source vary between tests. Everything else is
// zeroed and swarm_cmd is set to 5.
SwarmCommand formation(int shape, float size, float lx = 0, float ly = 0, float lz = 0, uint8_t source = 0)
{
    SwarmCommand c{};
    c.swarm_cmd = 5;
    c.formation_shape = static_cast<uint8_t>(shape);
    c.formation_size = size;
    c.leader_pos = {lx, ly, lz};
    c.location_source = source;
    return c;
}

// The identity order gives UAV i point index i, the starting order for dynamic allocations.
std::vector<int> identity(int n)
{
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i;
    return v;
}

}  // namespace

class TestFormation : public QObject
{
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void circleNeighboursOneUnitApart();
    void everySwarmSizeHasDistinctPoints();
    void sortOrder_data();
    void sortOrder();
    void allocation_data();
    void allocation();
    void repeatedPoints();
    void refusalTexts_data();
    void refusalTexts();
    void lateralOffset();
    void questionText();
    void workedExampleCircleWithUwbOffset();
};

void TestFormation::layouts_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("n");
    QTest::addColumn<Points>("points");
    // A column of n runs along y from minus n/2 in integer division, one unit apart: 4 gives -2 to
    // 1, 5 gives -2 to 2.
    QTest::newRow("column 4") << 0 << 4 << xy({{0, -2}, {0, -1}, {0, 0}, {0, 1}});
    QTest::newRow("column 5") << 0 << 5 << xy({{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}});
    QTest::newRow("triangle 5") << 1 << 5 << xy({{0, -2}, {1, -1}, {2, 0}, {1, 1}, {0, 2}});
    // A triangle of six holds the five points of the triangle of five plus (0, 0).
    QTest::newRow("triangle 6") << 1 << 6 << xy({{0, -2}, {1, -1}, {2, 0}, {0, 0}, {1, 1}, {0, 2}});
    // Both points of a triangle of two fall on (0, 0). This is why it is refused and skipped in
    // the distinct-points test.
    QTest::newRow("triangle 2 repeats") << 1 << 2 << xy({{0, 0}, {0, 0}});
    QTest::newRow("square 4") << 2 << 4 << xy({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    QTest::newRow("square 9") << 2 << 9
                              << xy({{-1, -1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {-1, 1}});
    QTest::newRow("square 5") << 2 << 5 << xy({{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}});
    QTest::newRow("square 6") << 2 << 6 << xy({{-0.5, -1}, {0.5, -1}, {0.5, 0}, {-0.5, 0}, {0.5, 1}, {-0.5, 1}});
    QTest::newRow("square 7") << 2 << 7 << xy({{-1, -1}, {0, -1}, {1, -1}, {0, 0}, {1, 1}, {0, 1}, {-1, 1}});
    QTest::newRow("square 8") << 2 << 8 << xy({{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}});
    QTest::newRow("square 10") << 2 << 10
                               << xy({{-0.5, -2}, {0.5, -2}, {-0.5, -1}, {0.5, -1}, {-0.5, 0}, {0.5, 0}, {0.5, 1},
                                      {-0.5, 1}, {0.5, 2}, {-0.5, 2}});
    // Three has no drawn square layout, so the points come from a grid filled row by row and
    // centred on the origin.
    QTest::newRow("square 3, no drawn layout: grid") << 2 << 3 << xy({{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}});
    // For four, the points lie at 45 degrees on radius 4/2π and are then moved 0.5 further from
    // the x axis.
    const double j = 4 / 6.283185307179586;
    const double c = j * std::cos(M_PI / 4);
    QTest::newRow("circle 4") << 3 << 4 << xy({{c, c + 0.5}, {-c, c + 0.5}, {-c, -c - 0.5}, {c, -c - 0.5}});
    // For three, the points lie on radius 3/2π at 120-degree steps, starting on the positive x
    // axis.
    const double j3 = 3 / 6.283185307179586;
    QTest::newRow("circle 3") << 3 << 3
                              << xy({{j3, 0}, {-j3 / 2, j3 * std::sqrt(3.0) / 2}, {-j3 / 2, -j3 * std::sqrt(3.0) / 2}});
    // Shape 4, an unknown shape and a swarm of zero all yield no points.
    QTest::newRow("around circle is not laid out") << 4 << 4 << Points{};
    QTest::newRow("unknown shape") << 9 << 4 << Points{};
    QTest::newRow("no UAV") << 0 << 0 << Points{};
}

void TestFormation::layouts()
{
    QFETCH(int, shape);
    QFETCH(int, n);
    QFETCH(Points, points);
    comparePoints(FormationLayout::points(shape, n), points);
}

void TestFormation::circleNeighboursOneUnitApart()
{
    // Odd circles: every point on radius n/2pi, neighbours a unit of arc apart.
    for (int n : {3, 7, 61}) {
        const Points p = FormationLayout::points(RecordValues::FormationShape::Circular, n);
        const double r = n / 6.283185307179586;
        for (int k = 0; k < n; ++k) {
            QVERIFY(std::fabs(std::hypot(p[size_t(k)].x, p[size_t(k)].y) - r) < 1e-4);
            const auto &a = p[size_t(k)];
            const auto &b = p[size_t((k + 1) % n)];
            // The chord between neighbours becomes an arc on radius r. With r = n/2π the
            // circumference is n, so equal spacing gives an arc of exactly 1.
            const double arc = 2 * r * std::asin(std::hypot(a.x - b.x, a.y - b.y) / (2 * r));
            QVERIFY(std::fabs(arc - 1.0) < 1e-3);
        }
    }
}

void TestFormation::everySwarmSizeHasDistinctPoints()
{
    // Any swarm size the vehicle keys allow, each laid-out shape but the
    // triangle of two, gives one distinct point per UAV.
    for (int shape = 0; shape <= 3; ++shape) {
        // 127 is the highest UAV key registration accepts, so every swarm size that can be formed
        // is checked.
        for (int n = 1; n <= 127; ++n) {
            if (shape == RecordValues::FormationShape::Triangle && n == 2) continue;
            const Points p = FormationLayout::points(shape, n);
            QCOMPARE(int(p.size()), n);
            QVERIFY2(!FormationAllocator::hasRepeatedPoint(p), qPrintable(QStringLiteral("shape %1 n %2").arg(shape).arg(n)));
        }
    }
}

void TestFormation::sortOrder_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<float>("size");
    QTest::addColumn<Points>("sorted");
    // Sorting puts points in ascending y and puts points level with each other in descending x.
    // The square of four therefore starts with (0.5, -0.5).
    QTest::newRow("square of four: level points by descending x")
        << 2 << 1.f << xy({{0.5, -0.5}, {-0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    // Spacing 2 doubles every coordinate of the triangle of six. Its layout is already in sorted
    // order, with (4, 0) before (0, 0).
    QTest::newRow("triangle of six scaled") << 1 << 2.f << xy({{0, -4}, {2, -2}, {4, 0}, {0, 0}, {2, 2}, {0, 4}});
}

void TestFormation::sortOrder()
{
    QFETCH(int, shape);
    QFETCH(float, size);
    QFETCH(Points, sorted);
    comparePoints(FormationAllocator::placedPoints(formation(shape, size), int(sorted.size())), sorted);
}

void TestFormation::allocation_data()
{
    QTest::addColumn<SwarmCommand>("command");
    QTest::addColumn<std::vector<SwarmPosition>>("positions");
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<std::vector<int>>("order");
    QTest::addColumn<Points>("points");
    QTest::addColumn<std::vector<int>>("newOrder");

    // UAVs are sorted like the points: ascending y, and within 0.5 in y, greater x first. Ties go
    // to the lower UAV number. The k-th UAV in that order takes sorted point k.
    const std::vector<SwarmPosition> line{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    QTest::newRow("four in a column, lowest takes the first point")
        << formation(0, 1) << line << true << identity(4) << xy({{0, -2}, {0, -1}, {0, 0}, {0, 1}}) << identity(4);
    QTest::newRow("reversed positions reverse the assignment")
        << formation(0, 1) << std::vector<SwarmPosition>{{0, 3, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}} << true
        << identity(4) << xy({{0, 1}, {0, 0}, {0, -1}, {0, -2}}) << std::vector<int>{3, 2, 1, 0};
    QTest::newRow("level within 0.5: greater x first")
        << formation(0, 1) << std::vector<SwarmPosition>{{0, 0, 0}, {5, 0.5, 0}} << true << identity(2)
        << xy({{0, 0}, {0, -1}}) << std::vector<int>{1, 0};
    QTest::newRow("same place: the lower UAV number first")
        << formation(0, 1) << std::vector<SwarmPosition>{{1, 1, 0}, {1, 1, 0}} << true << identity(2)
        << xy({{0, -1}, {0, 0}}) << identity(2);
    QTest::newRow("more than 0.5 apart: lower y first, whatever x")
        << formation(0, 1) << std::vector<SwarmPosition>{{9, 0.51, 0}, {-9, 0, 0}} << true << identity(2)
        << xy({{0, 0}, {0, -1}}) << std::vector<int>{1, 0};
    // With dynamic off, the given order is kept and positions are ignored. UAV0 takes point 2, (0,
    // 1), because order[0] is 2.
    QTest::newRow("static order ignores positions")
        << formation(0, 1) << std::vector<SwarmPosition>{{0, 3, 0}, {0, 2, 0}, {0, 1, 0}} << false
        << std::vector<int>{2, 0, 1} << xy({{0, 1}, {0, -1}, {0, 0}}) << std::vector<int>{2, 0, 1};
    // The column of two at spacing 2 becomes (0, -2) and (0, 0). Adding the leader (1, 1, 3) gives
    // (1, -1, 3) and (1, 1, 3), so z comes from the leader alone.
    SwarmCommand lifted = formation(0, 2, 1, 1, 3);
    Points liftedPoints{{1, -1, 3}, {1, 1, 3}};
    QTest::newRow("scaled, moved to the leader, z not scaled")
        << lifted << std::vector<SwarmPosition>{{0, 0, 0}, {0, 9, 0}} << true << identity(2) << liftedPoints
        << identity(2);
    QTest::newRow("no UAV") << formation(0, 1) << std::vector<SwarmPosition>{} << true << std::vector<int>{}
                            << Points{} << std::vector<int>{};
}

void TestFormation::allocation()
{
    QFETCH(SwarmCommand, command);
    QFETCH(std::vector<SwarmPosition>, positions);
    QFETCH(bool, dynamic);
    QFETCH(std::vector<int>, order);
    QFETCH(Points, points);
    QFETCH(std::vector<int>, newOrder);
    // The two zeros are the origin coordinates added to every point. The worked example below uses
    // 100, 200.
    const auto result = FormationAllocator::allocate({command, positions, 0, 0, dynamic, order});
    comparePoints(result.command.formation_points, points);
    QCOMPARE(result.order, newOrder);
    // Shape and leader position pass through to the result unchanged.
    QCOMPARE(result.command.formation_shape, command.formation_shape);
    QCOMPARE(result.command.leader_pos, command.leader_pos);
}

void TestFormation::repeatedPoints()
{
    QVERIFY(FormationAllocator::hasRepeatedPoint(xy({{1, 2}, {3, 4}, {1, 2}})));
    // Points repeat only when all three coordinates match, so a difference in z alone is enough.
    QVERIFY(!FormationAllocator::hasRepeatedPoint(Points{{1, 2, 0}, {1, 2, 0.5}}));
    QVERIFY(!FormationAllocator::hasRepeatedPoint({}));
    // The operator is told which UAVs would stand on one spot, and where.
    QCOMPARE(FormationAllocator::repeatedPointsText(Points{{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {0, 0, 0}}),
             QStringLiteral("自主分配失败：UAV1与UAV4的编队点重合(0.00,0.00,0.00)，请检查编队间距和参考位置"));
    QCOMPARE(FormationAllocator::repeatedPointsText(Points{{1, 2, 0}, {1, 2, 0.5}}), QString());
}

void TestFormation::refusalTexts_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<std::vector<int>>("uavKeys");
    QTest::addColumn<QString>("text");
    // The triangle text is returned only for exactly two UAVs. One, three, an empty swarm and
    // other shapes of two pass with an empty string.
    const QString triangle = QStringLiteral("三角形编队需要至少3架无人机：2架无人机的两个编队点重合，请选择其他队形");
    QTest::newRow("triangle of two") << 1 << std::vector<int>{1, 2} << triangle;
    QTest::newRow("triangle of one") << 1 << std::vector<int>{1} << QString();
    QTest::newRow("triangle of three") << 1 << std::vector<int>{1, 2, 3} << QString();
    QTest::newRow("column of two") << 0 << std::vector<int>{1, 2} << QString();
    QTest::newRow("square of two") << 2 << std::vector<int>{1, 2} << QString();
    QTest::newRow("circle of two") << 3 << std::vector<int>{1, 2} << QString();
    QTest::newRow("no UAV in the swarm") << 1 << std::vector<int>{} << QString();
    // Keys must run from 1 to the swarm size without a gap. The text names the range the keys
    // should have covered, here UAV1 to UAV2.
    QTest::newRow("gap in the numbers")
        << 0 << std::vector<int>{1, 3} << QStringLiteral("集群中的无人机须为UAV1至UAV2,无法自主分配编队点!!!");
    QTest::newRow("UAV1 missing")
        << 3 << std::vector<int>{2, 3, 4} << QStringLiteral("集群中的无人机须为UAV1至UAV3,无法自主分配编队点!!!");
    // The numbering check comes before the triangle-of-two check, so keys 2 and 3 get the
    // numbering text.
    QTest::newRow("numbers before the shape's own limit")
        << 1 << std::vector<int>{2, 3} << QStringLiteral("集群中的无人机须为UAV1至UAV2,无法自主分配编队点!!!");
    // Shapes 7 and 4 both have no layout and get the unsupported-shape text, whatever the keys.
    QTest::newRow("shape without a layout") << 7 << std::vector<int>{1, 2} << QStringLiteral("不支持的编队形状,请重新选择!!!");
    QTest::newRow("around circle is not laid out") << 4 << std::vector<int>{1} << QStringLiteral("不支持的编队形状,请重新选择!!!");
}

void TestFormation::refusalTexts()
{
    QFETCH(int, shape);
    QFETCH(std::vector<int>, uavKeys);
    QFETCH(QString, text);
    QCOMPARE(FormationAllocator::refusal(shape, uavKeys), text);
}

void TestFormation::lateralOffset()
{
    // Here UAV1 is the second lowest in y. The values here and in the worked example fit the swarm
    // size divided by two in integer division, minus UAV1's rank by y counted from 0, times the
    // spacing.
    const std::vector<SwarmPosition> p{{0, 1, 0}, {0, 0, 0}, {0, 2, 0}, {0, 3, 0}};
    QCOMPARE(FormationAllocator::lateralOffset(formation(0, 1.5f, 0, 0, 0, 6), p), 1.5f);  // (4/2 - 1) * 1.5
    // With location source 1 there is no offset.
    QCOMPARE(FormationAllocator::lateralOffset(formation(0, 1.5f, 0, 0, 0, 1), p), 0.f);
    QCOMPARE(FormationAllocator::lateralOffset(formation(0, 1.5f, 0, 0, 0, 6), {}), 0.f);
}

void TestFormation::questionText()
{
    // Each point is printed to two decimals and followed by a comma, a space and a line break, so
    // 0.004 shows as 0.00 and 2.256 as 2.26. With no points, the heading runs straight into the
    // question.
    QCOMPARE(FormationAllocator::questionText(Points{{0, -2, 0}, {1.5, 0.004, 2.256}}),
             QStringLiteral("自主分配点依次为：\n(0.00,-2.00,0.00), \n(1.50,0.00,2.26), \n是否继续执行？"));
    QCOMPARE(FormationAllocator::questionText({}), QStringLiteral("自主分配点依次为：\n是否继续执行？"));
}

void TestFormation::workedExampleCircleWithUwbOffset()
{
    // Three UAVs on a circle of spacing 2 around the leader (10, 20, 5), origin
    // (100, 200), UWB positioning. Relative positions: UAV1 (0, 3), UAV2 (1, -1),
    // UAV3 (-1, -0.8). Sorted points: (9.5225, 19.1730), (10.9549, 20), (9.5225, 20.8270).
    // UAV2 and UAV3 stand level (0.2 apart) and UAV2 is further right, so UAV2
    // takes point 0, UAV3 point 1, UAV1 point 2. Both stand below UAV1:
    // offset (3/2 - 2) * 2 = -2 on y.
    const auto result = FormationAllocator::allocate(
        {formation(3, 2, 10, 20, 5, 6), {{0, 3, 0}, {1, -1, 0}, {-1, -0.8, 0}}, 100, 200, true, identity(3)});
    // UAV1 takes sorted point 2: (9.5225, 20.8270) plus the origin (100, 200) plus the offset -2
    // on y gives (109.5225, 218.8270). UAV2 takes point 0, which lands on (109.5225, 217.1730),
    // and UAV3 takes point 1, which lands on (110.9549, 218). z stays at the leader's 5.
    comparePoints(result.command.formation_points,
                  Points{{109.522535, 218.826993, 5}, {109.522535, 217.173007, 5}, {110.954930, 218, 5}});
    QCOMPARE(result.order, (std::vector<int>{2, 0, 1}));
}

// No application object is created; nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestFormation)
#include "tst_formation.moc"
