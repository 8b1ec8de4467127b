// Draws the station's pictograms (navigation, settings, status strip) and the
// style sheets' indicators and backgrounds as small PNG files for both themes,
// and writes the resource list that bundles them with the icon font, so no
// binary picture needs to live in the repository.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace {

using Shape = std::function<void(QPainter &)>;

// The pictogram functions draw in pixel coordinates on a 32 by 32 grid; the style sheet pieces
// instead measure the image they paint on.
constexpr int kSize = 32;

void home(QPainter &p)
{
    // The shapes draw with the pen that paint sets and with QPainter's default empty brush, so
    // closed figures stay outlines; the walls are left open at the top to meet the roof line.
    p.drawPolyline(QPolygonF({{4, 16}, {16, 5}, {28, 16}}));
    p.drawPolyline(QPolygonF({{8, 13}, {8, 27}, {24, 27}, {24, 13}}));
    p.drawRect(QRectF(13, 19, 6, 8));
}

void gear(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 4, 4);
    QPainterPath ring;
    // The 16 points alternate between radius 12.5 for even i and 9 for odd i, every 22.5 degrees,
    // which makes eight teeth: i = 0 lies at (28.5, 16) and i = 1 at about (24.3, 19.4).
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const double r = (i % 2) ? 9.0 : 12.5;
        const QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
        // The first point starts the path; each later one is joined by a line, and closeSubpath
        // adds the last edge back to the first tooth.
        i ? ring.lineTo(pt) : ring.moveTo(pt);
    }
    ring.closeSubpath();
    p.drawPath(ring);
}

void bubble(QPainter &p)
{
    p.drawRoundedRect(QRectF(4, 5, 24, 17), 4, 4);
    p.drawPolyline(QPolygonF({{10, 22}, {9, 28}, {16, 22}}));
    p.drawLine(QLineF(9, 11, 23, 11));
    p.drawLine(QLineF(9, 16, 19, 16));
}

void terminal(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 3, 3);
    p.drawPolyline(QPolygonF({{8, 11}, {13, 16}, {8, 21}}));
    p.drawLine(QLineF(15, 21, 23, 21));
}

void link(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 11, 14, 10), 5, 5);
    p.drawRoundedRect(QRectF(15, 11, 14, 10), 5, 5);
}

void camera(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 9, 19, 15), 3, 3);
    p.drawPolygon(QPolygonF({{22, 14}, {29, 10}, {29, 23}, {22, 19}}));
}

void pin(QPainter &p)
{
    QPainterPath path;
    path.moveTo(16, 29);
    // Two cubic curves, mirrored about x = 16, run from the tip at (16, 29) up to (16, 4) and back
    // to make the teardrop outline.
    path.cubicTo(5, 17, 6, 4, 16, 4);
    path.cubicTo(26, 4, 27, 17, 16, 29);
    p.drawPath(path);
    p.drawEllipse(QPointF(16, 13), 3.5, 3.5);
}

void bars(QPainter &p)
{
    p.drawLine(QLineF(4, 28, 28, 28));
    p.drawRect(QRectF(7, 17, 4, 8));
    p.drawRect(QRectF(14, 9, 4, 16));
    p.drawRect(QRectF(21, 13, 4, 12));
}

void swarm(QPainter &p)
{
    p.drawEllipse(QPointF(16, 8), 4, 4);
    p.drawEllipse(QPointF(7, 24), 4, 4);
    p.drawEllipse(QPointF(25, 24), 4, 4);
    p.drawLine(QLineF(13, 12, 9, 20));
    p.drawLine(QLineF(19, 12, 23, 20));
    p.drawLine(QLineF(11, 24, 21, 24));
}

void cube(QPainter &p)
{
    p.drawPolygon(QPolygonF({{16, 4}, {27, 10}, {27, 22}, {16, 28}, {5, 22}, {5, 10}}));
    p.drawPolyline(QPolygonF({{5, 10}, {16, 16}, {27, 10}}));
    p.drawLine(QLineF(16, 16, 16, 28));
}

void sliders(QPainter &p)
{
    for (int i = 0; i < 3; ++i) {
        const double y = 8 + i * 8;
        // The middle knob sits at x 20 and the outer two at x 11, so the rows differ; the tracks
        // lie at y 8, 16 and 24.
        const double knob = (i == 1) ? 20 : 11;
        p.drawLine(QLineF(4, y, 28, y));
        p.drawEllipse(QPointF(knob, y), 3, 3);
    }
}

void tiles(QPainter &p)
{
    p.drawRect(QRectF(5, 5, 9, 9));
    p.drawRect(QRectF(18, 5, 9, 9));
    p.drawRect(QRectF(5, 18, 9, 9));
    p.drawEllipse(QPointF(22.5, 22.5), 4.5, 4.5);
}

void database(QPainter &p)
{
    p.drawEllipse(QRectF(6, 4, 20, 7));
    p.drawLine(QLineF(6, 7.5, 6, 24.5));
    p.drawLine(QLineF(26, 7.5, 26, 24.5));
    // Arc angles are in sixteenths of a degree. Starting at 180 and sweeping 180 draws only the
    // lower half of each ellipse, the front rim of the lower discs.
    p.drawArc(QRectF(6, 12, 20, 7), 180 * 16, 180 * 16);
    p.drawArc(QRectF(6, 21, 20, 7), 180 * 16, 180 * 16);
}

void script(QPainter &p)
{
    p.drawPolyline(QPolygonF({{11, 8}, {4, 16}, {11, 24}}));
    p.drawPolyline(QPolygonF({{21, 8}, {28, 16}, {21, 24}}));
    p.drawLine(QLineF(18, 6, 14, 26));
}

void tune(QPainter &p)
{
    for (int i = 0; i < 3; ++i) {
        const double x = 8 + i * 8;
        const double knob = (i == 1) ? 11 : 21;
        p.drawLine(QLineF(x, 4, x, 28));
        p.drawRect(QRectF(x - 3, knob - 2, 6, 4));
    }
}

void play(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 3, 3);
    p.drawPolygon(QPolygonF({{13, 11}, {21, 16}, {13, 21}}));
}

void logbook(QPainter &p)
{
    p.drawPolygon(QPolygonF({{7, 4}, {20, 4}, {26, 10}, {26, 28}, {7, 28}}));
    for (double y : {13.0, 18.0, 23.0})
        p.drawLine(QLineF(11, y, 22, y));
}

void foldmap(QPainter &p)
{
    p.drawPolygon(QPolygonF({{4, 8}, {12, 5}, {20, 8}, {28, 5}, {28, 24}, {20, 27}, {12, 24}, {4, 27}}));
    p.drawLine(QLineF(12, 5, 12, 24));
    p.drawLine(QLineF(20, 8, 20, 27));
}

void palette(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 12, 12);
    // With no brush, the pie over the left half adds only its two radii, a vertical diameter, on
    // top of the circle.
    p.drawPie(QRectF(4, 4, 24, 24), 90 * 16, 180 * 16);
}

void forward(QPainter &p)
{
    p.drawLine(QLineF(4, 16, 26, 16));
    p.drawPolyline(QPolygonF({{19, 9}, {26, 16}, {19, 23}}));
    p.drawLine(QLineF(4, 9, 4, 23));
}

void chip(QPainter &p)
{
    p.drawRect(QRectF(9, 9, 14, 14));
    for (double t : {12.0, 16.0, 20.0}) {
        p.drawLine(QLineF(t, 4, t, 9));
        p.drawLine(QLineF(t, 23, t, 28));
        p.drawLine(QLineF(4, t, 9, t));
        p.drawLine(QLineF(23, t, 28, t));
    }
}

void lock(QPainter &p)
{
    p.drawRoundedRect(QRectF(7, 14, 18, 14), 2, 2);
    // The shackle is the top half of an ellipse centred at y 13; the two short lines bridge its
    // ends down to the body at y 14.
    p.drawArc(QRectF(10, 5, 12, 16), 0, 180 * 16);
    p.drawLine(QLineF(10, 13, 10, 14));
    p.drawLine(QLineF(22, 13, 22, 14));
}

void plane(QPainter &p)
{
    p.drawPolygon(QPolygonF({{16, 3}, {19, 12}, {29, 18}, {19, 17}, {18, 25}, {22, 29}, {10, 29}, {14, 25}, {13, 17}, {3, 18}, {13, 12}}));
}

void battery(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 9, 23, 14), 2, 2);
    p.drawLine(QLineF(28.5, 13, 28.5, 19));
    // The charge is filled in the pen's colour, so it follows each theme like the outlines.
    p.fillRect(QRectF(6, 12, 11, 8), p.pen().color());
}

void stick(QPainter &p)
{
    p.drawRoundedRect(QRectF(5, 20, 22, 8), 3, 3);
    p.drawLine(QLineF(16, 20, 16, 11));
    p.drawEllipse(QPointF(16, 8), 4, 4);
}

void crosshair(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 9, 9);
    p.drawLine(QLineF(16, 2, 16, 10));
    p.drawLine(QLineF(16, 22, 16, 30));
    p.drawLine(QLineF(2, 16, 10, 16));
    p.drawLine(QLineF(22, 16, 30, 16));
}

void dial(QPainter &p)
{
    p.drawArc(QRectF(4, 6, 24, 24), 0, 180 * 16);
    p.drawLine(QLineF(4, 18, 28, 18));
    p.drawLine(QLineF(16, 18, 22, 11));
}

void shield(QPainter &p)
{
    QPainterPath path;
    path.moveTo(16, 3);
    path.lineTo(27, 7);
    path.cubicTo(27, 18, 23, 25, 16, 29);
    path.cubicTo(9, 25, 5, 18, 5, 7);
    path.closeSubpath();
    p.drawPath(path);
    p.drawPolyline(QPolygonF({{11, 16}, {15, 20}, {22, 12}}));
}

void satellite(QPainter &p)
{
    p.drawRect(QRectF(13, 13, 6, 6));
    p.drawRect(QRectF(3, 12, 8, 8));
    p.drawRect(QRectF(21, 12, 8, 8));
    // The arc runs from 200 to 340 degrees, a shallow curve under the body.
    p.drawArc(QRectF(10, 22, 12, 8), 200 * 16, 140 * 16);
}

void stars(QPainter &p)
{
    for (const QPointF &c : {QPointF(9, 10), QPointF(23, 9), QPointF(16, 22)}) {
        p.drawLine(QLineF(c.x() - 4, c.y(), c.x() + 4, c.y()));
        p.drawLine(QLineF(c.x(), c.y() - 4, c.x(), c.y() + 4));
    }
}

void logo(QPainter &p)
{
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // The logo reuses the plane outline inside a circle of radius 13, so a change to the plane
    // shows in both.
    plane(p);
}

// The video page's play and pause buttons, on its dark control bar in both looks.
void playGlyph(QPainter &p)
{
    // Filled glyphs set the brush to the pen colour, so paint's colour decides the fill as well;
    // the round-joined stroke on top softens the corners.
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({{10, 6}, {26, 16}, {10, 26}}));
}

void pauseGlyph(QPainter &p)
{
    p.setBrush(p.pen().color());
    p.drawRoundedRect(QRectF(8, 6, 5, 20), 1, 1);
    p.drawRoundedRect(QRectF(19, 6, 5, 20), 1, 1);
}

void triangleRight(QPainter &p)
{
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({{11, 8}, {23, 16}, {11, 24}}));
}

void triangleDown(QPainter &p)
{
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({{8, 11}, {24, 11}, {16, 23}}));
}

// Switches, arrows and backgrounds the style sheets use; they draw to the size of
// the image they are painted on.
QSizeF area(QPainter &p)
{
    // The size comes from the paint device, which paint makes an image of the requested size, so
    // one shape fits the 56 by 24 switches, the 12 by 12 arrows and the 210 by 40 plate.
    return QSizeF(p.device()->width(), p.device()->height());
}

void toggle(QPainter &p, bool on)
{
    const QSizeF s = area(p);
    // r is half the height less a pixel, so the track ends are full semicircles: at 56 by 24, r is
    // 11 and the knob radius is 8, centred at x 44 when on and x 12 when off.
    const double r = s.height() / 2 - 1;
    p.setPen(QPen(p.pen().color(), 1.2));
    if (on)
        p.setBrush(p.pen().color());
    p.drawRoundedRect(QRectF(1, 1, s.width() - 2, s.height() - 2), r, r);
    // Off, the knob is filled with the theme colour on an empty track; on, the track is filled and
    // the knob is white, so it still shows against it.
    p.setBrush(on ? QColor(Qt::white) : p.pen().color());
    p.drawEllipse(QPointF(on ? s.width() - r - 1 : r + 1, s.height() / 2), r - 3, r - 3);
}

void toggleOff(QPainter &p)
{
    toggle(p, false);
}

void toggleOn(QPainter &p)
{
    toggle(p, true);
}

void chevronDown(QPainter &p)
{
    const QSizeF s = area(p);
    // The points sit at 20, 50 and 80 percent of the width: on 12 by 12 they are (2.4, 4.2), (6,
    // 7.8) and (9.6, 4.2).
    p.drawPolyline(QPolygonF({{s.width() * 0.2, s.height() * 0.35}, {s.width() * 0.5, s.height() * 0.65},
                              {s.width() * 0.8, s.height() * 0.35}}));
}

void plate(QPainter &p)
{
    const QSizeF s = area(p);
    // The gradient runs from 30 percent lighter at the top to 30 percent darker at the bottom of
    // the theme colour; the pen is then removed, so the plate has no outline.
    QLinearGradient gradient(0, 0, 0, s.height());
    gradient.setColorAt(0, p.pen().color().lighter(130));
    gradient.setColorAt(1, p.pen().color().darker(130));
    p.setBrush(gradient);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 6, 6);
}

QImage blank(const QSize &size)
{
    // The image starts fully transparent, so everything outside the drawn shape stays see-through
    // in the saved PNG.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage paint(const Shape &shape, const QColor &color, QSize size = QSize(kSize, kSize))
{
    QImage image = blank(size);
    QPainter p(&image);
    // Pen and brush changes a shape makes touch only this painter, which lives no longer than one
    // image, so nothing carries over to the next picture.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    shape(p);
    return image;
}

// A check box or radio button stands on the window, on a panel and on a
// selected row (#646464 in both looks): its edge stands out from each by 3:1
// or more, its face is opaque, and its mark stands out from the face, so a
// ticked box differs from an unticked one wherever it is drawn.
struct IndicatorColours {
    QColor edge;
    QColor face;
    QColor mark;
};

struct Theme {
    QString folder;
    QColor off;
    QColor on;
    int index;  // which of a pair's per-theme names applies
    IndicatorColours indicator;
};

// Check boxes are drawn pixel by pixel, so that the edge keeps its colour
// whole instead of blending into what lies under it.
QImage checkBox(const IndicatorColours &colours, bool ticked)
{
    constexpr int kSide = 13;
    QImage image = blank(QSize(kSide, kSide));
    QPainter p(&image);
    // No antialiasing is used here, so every fill lands on whole pixels: the face covers pixels 1
    // to 11 each way, and the edges frame it exactly.
    p.fillRect(1, 1, kSide - 2, kSide - 2, colours.face);
    // Each side stops a pixel short of the corner: a slightly rounded box.
    p.fillRect(1, 0, kSide - 2, 1, colours.edge);
    p.fillRect(1, kSide - 1, kSide - 2, 1, colours.edge);
    p.fillRect(0, 1, 1, kSide - 2, colours.edge);
    p.fillRect(kSide - 1, 1, 1, kSide - 2, colours.edge);
    if (ticked) {
        // Only the tick is antialiased; its 2-pixel polyline runs from (3, 6.5) down to (5.5, 9)
        // and up to (10, 4), inside the face.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colours.mark, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolyline(QPolygonF({{3.0, 6.5}, {5.5, 9.0}, {10.0, 4.0}}));
    }
    return image;
}

QImage radioButton(const IndicatorColours &colours, bool checked)
{
    constexpr int kSide = 15;
    QImage image = blank(QSize(kSide, kSide));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colours.edge, 1.5));
    p.setBrush(colours.face);
    // The ellipse is inset by half the 1.5-pixel pen, so the whole stroke stays within the 15 by
    // 15 image; the dot of radius 3.5 sits on the centre at (7.5, 7.5).
    p.drawEllipse(QRectF(0.75, 0.75, kSide - 1.5, kSide - 1.5));
    if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours.mark);
        p.drawEllipse(QPointF(kSide / 2.0, kSide / 2.0), 3.5, 3.5);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // The program exits with 2 for wrong usage, 1 when any image or the resource list cannot be
    // written, and 0 otherwise.
    if (argc != 3) {
        QTextStream(stderr) << "usage: iconpainter <output folder> <icon font file>\n";
        return 2;
    }
    // The offscreen platform lets QPainter work without a display; it has to be set before
    // QGuiApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString fontFile = QString::fromLocal8Bit(argv[2]);

    // Pictograms with an off (unselected) and on (selected) look; each theme
    // has its own name and off suffix, as the icon sets name them.
    struct Pair { const char *name[2]; const char *offSuffix[2]; Shape shape; };
    // Theme::index picks the column of each name and suffix. The off file is the name plus suffix,
    // so link in the first theme writes qss/icons/连接设置未.png off and qss/icons/连接设置.png on.
    const QList<Pair> pairs = {
        {{"主界面", "主界面"}, {"备份", "备份"}, home}, {{"系统设置", "系统设置"}, {"备份", "备份"}, gear},
        {{"消息反馈", "消息反馈"}, {"备份", "备份"}, bubble}, {{"调试帮助", "调试帮助"}, {"备份", "备份"}, terminal},
        {{"视频监控置", "视频监控"}, {"备份", "备份"}, camera}, {{"地图健康", "地图"}, {"备份", "备份"}, pin},
        {{"数据监控", "数据监控"}, {"备份", "备份"}, bars}, {{"集群监控", "集群监控"}, {"备份", "备份"}, swarm},
        {{"rviz", "rviz"}, {"备份", "备份"}, cube}, {{"连接设置", "连接设置"}, {"未", "备份"}, link},
        {{"基础设置", "基础设置"}, {"未", "备份"}, sliders}, {{"功能设置", "功能设置"}, {"未", "备份"}, tiles},
        {{"数据设置", "数据设置"}, {"未", "备份"}, database}, {{"其他设置", "其他设置"}, {"未", "备份"}, script},
        {{"参数设置", "参数设置"}, {"未", "备份"}, tune}, {{"视频设置", "视频设置"}, {"未", "备份"}, play},
        {{"日志设置", "日志设置"}, {"未", "备份"}, logbook}, {{"地图设置", "地图设置"}, {"未", "备份"}, foldmap},
        {{"界面设置", "界面设置"}, {"未", "备份"}, palette}, {{"转发设置", "转发设置"}, {"未", "备份"}, forward},
    };
    // Single pictograms drawn in the theme's on colour.
    struct Single { const char *name; Shape shape; QSize size; };
    const QSize icon(kSize, kSize);
    // Each single is drawn once per theme, in the on colour and at its own size; the non-32 sizes
    // are what area() reads back.
    const QList<Single> singles = {
        {"飞控状态", chip, icon}, {"解锁状态", lock, icon}, {"飞行模式", plane, icon}, {"电量", battery, icon},
        {"控制器", stick, icon}, {"定位源", crosshair, icon}, {"控制状态", dial, icon}, {"保护触发", shield, icon},
        {"GPS状态", satellite, icon}, {"卫星数量", stars, icon}, {"编组", logo, icon}, {"三角形", triangleRight, icon},
        {"三角形下", triangleDown, icon},
        // Switches, arrows and backgrounds of the style sheets.
        {"off", toggleOff, QSize(56, 24)}, {"on", toggleOn, QSize(56, 24)},
        {"arrow_bottom", chevronDown, QSize(12, 12)}, {"arrow_bottom2", chevronDown, QSize(12, 12)},
        {"group_background", plate, QSize(210, 40)},
    };
    const QColor darkOn(64, 169, 255);
    const QColor lightOn(24, 112, 200);
    // Each theme gives a folder, the off and on colours of the pictograms, the index into the pair
    // columns, and the edge, face and mark colours of its indicators.
    const QList<Theme> themes = {
        {QStringLiteral("qss/icons"), QColor(150, 160, 175), darkOn, 0, {QColor(0xC8, 0xC8, 0xC8), QColor(0x26, 0x26, 0x26), darkOn}},
        {QStringLiteral("qss/lighticons"), QColor(90, 90, 90), lightOn, 1, {QColor(Qt::black), QColor(Qt::white), lightOn}},
    };

    QStringList files;
    auto saveImage = [&](const QString &rel, const QImage &image) {
        // The subfolder of rel is created under out before writing, and the format follows the
        // .png suffix. A name enters the list only after its file was written, relative to out, as
        // the resource list needs it.
        if (!QDir(out).mkpath(QFileInfo(rel).path()) || !image.save(out + QLatin1Char('/') + rel))
            return false;
        files << rel;
        return true;
    };
    auto save = [&](const QString &rel, const Shape &shape, const QColor &color, const QSize &size) {
        return saveImage(rel, paint(shape, color, size));
    };
    // The first failed write ends the program with 1; the files already written stay on disk, and
    // no resource list is written.
    for (const Theme &theme : themes) {
        auto path = [&theme](const QString &name) { return theme.folder + QLatin1Char('/') + name + QStringLiteral(".png"); };
        for (const Pair &pair : pairs) {
            const QString name = QString::fromUtf8(pair.name[theme.index]);
            // The off image is written first, then the on image; || stops at the first failure.
            if (!save(path(name + QString::fromUtf8(pair.offSuffix[theme.index])), pair.shape, theme.off, icon)
                || !save(path(name), pair.shape, theme.on, icon))
                return 1;
        }
        for (const Single &single : singles) {
            if (!save(path(QString::fromUtf8(single.name)), single.shape, theme.on, single.size))
                return 1;
        }
        if (!saveImage(path(QStringLiteral("checkbox_unchecked")), checkBox(theme.indicator, false))
            || !saveImage(path(QStringLiteral("checkbox_checked")), checkBox(theme.indicator, true))
            || !saveImage(path(QStringLiteral("radiobutton_unchecked")), radioButton(theme.indicator, false))
            || !saveImage(path(QStringLiteral("radiobutton_checked")), radioButton(theme.indicator, true)))
            return 1;
    }
    // The light look's logo, the video page's play and pause (white, like
    // their captions), and the disabled radio buttons both looks share.
    const IndicatorColours disabled{QColor(120, 120, 120), Qt::transparent, QColor(120, 120, 120)};
    // These go to fixed paths with fixed colours, once, after both themes, and saveImage lists
    // them too; the disabled indicators' transparent face lets what lies under them show through.
    if (!save(QStringLiteral("qss/icons/logo.png"), logo, QColor(24, 112, 200), icon)
        || !save(QStringLiteral("qss/icons/播放.png"), playGlyph, QColor(Qt::white), icon)
        || !save(QStringLiteral("qss/icons/暂停.png"), pauseGlyph, QColor(Qt::white), icon)
        || !saveImage(QStringLiteral("qss/blacksoft/radiobutton_unchecked_disable.png"), radioButton(disabled, false))
        || !saveImage(QStringLiteral("qss/blacksoft/radiobutton_checked_disable.png"), radioButton(disabled, true))
        || !save(QStringLiteral("image/station.png"), logo, QColor(64, 169, 255), icon))
        return 1;

    // The resource list sits at the root of out, next to the folders its relative names point
    // into; Truncate replaces any earlier list.
    QFile qrc(out + QStringLiteral("/stationicons.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream s(&qrc);
    // UTF-8 keeps the non-ASCII file names intact in the list.
    s.setCodec("UTF-8");
    s << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const QString &f : files)
        s << "    <file>" << f << "</file>\n";
    // The font is listed only if its path exists, under a fixed alias; the path is written as
    // given, so a relative one resolves against the folder of the resource list.
    if (QFile::exists(fontFile))
        s << "    <file alias=\"font/fontawesome-webfont.ttf\">" << fontFile << "</file>\n";
    s << "  </qresource>\n</RCC>\n";
    return 0;
}
