// Draws the pictures the map page shows at build time, so that none lives in
// the repository and none is fetched from the map service: the vehicle marker
// the station places ("images/uav1.png"), the API layer's default marker, the
// lettered marker sprite and the demo picture that stand in for the service's
// own images.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

using Painting = std::function<void(QPainter &)>;

const QColor kPinRed(226, 54, 54);

QImage paint(const QSize &size, const Painting &painting)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painting(p);
    return image;
}

// A vehicle seen from above, nose up: the page rotates it to the heading.
void vehicle(QPainter &p)
{
    QPainterPath body;
    body.moveTo(16, 2);
    body.lineTo(28, 28);
    body.lineTo(16, 22);
    body.lineTo(4, 28);
    body.closeSubpath();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(24, 96, 210));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 196, 0));
    p.drawEllipse(QPointF(16, 15), 2.5, 2.5);
}

// A map pin whose point is at the bottom centre of the picture.
QPainterPath pinShape(const QRectF &box)
{
    const double cx = box.center().x();
    const double r = box.width() / 2 - 1;
    QPainterPath path;
    path.moveTo(cx, box.bottom() - 1);
    path.cubicTo(cx - r * 0.35, box.top() + r * 2.0, box.left() + 1, box.top() + r * 1.5, box.left() + 1,
                 box.top() + r + 1);
    path.arcTo(QRectF(box.left() + 1, box.top() + 1, 2 * r, 2 * r), 180, -180);
    path.cubicTo(box.right() - 1, box.top() + r * 1.5, cx + r * 0.35, box.top() + r * 2.0, cx, box.bottom() - 1);
    return path;
}

void defaultMarker(QPainter &p)
{
    const QRectF box(0, 0, 25, 41);
    p.setPen(QPen(QColor(150, 20, 20), 1.2));
    p.setBrush(kPinRed);
    p.drawPath(pinShape(box));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.5, 12.5), 4.5, 4.5);
}

// One 23 x 25 cell per letter A to Z, stacked downwards: the sprite that
// markers index by their cell.
constexpr int kSpriteCells = 26;

void sprite(QPainter &p)
{
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    for (int cell = 0; cell < kSpriteCells; ++cell) {
        const QRectF box(2, cell * 25, 19, 25);
        p.setPen(QPen(QColor(150, 20, 20), 1));
        p.setBrush(kPinRed);
        p.drawPath(pinShape(box));
        p.setPen(Qt::white);
        p.drawText(QRectF(2, cell * 25 + 2, 19, 15), Qt::AlignCenter, QString(QChar('A' + cell)));
    }
}

// The demo picture a marker may name: a fox's head on a card.
void demoPicture(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 248, 235));
    p.drawRoundedRect(QRectF(1, 1, 298, 155), 12, 12);
    const QColor fur(232, 118, 34);
    p.setBrush(fur);
    p.drawPolygon(QPolygonF({{110, 40}, {122, 8}, {140, 34}}));
    p.drawPolygon(QPolygonF({{190, 40}, {178, 8}, {160, 34}}));
    QPainterPath head;
    head.moveTo(104, 38);
    head.quadTo(150, 18, 196, 38);
    head.quadTo(200, 90, 150, 138);
    head.quadTo(100, 90, 104, 38);
    p.drawPath(head);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{120, 80}, {150, 136}, {180, 80}, {150, 96}}));
    p.setBrush(QColor(40, 30, 20));
    p.drawEllipse(QPointF(133, 66), 5, 6);
    p.drawEllipse(QPointF(167, 66), 5, 6);
    p.drawEllipse(QPointF(150, 130), 6, 5);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: mapimagepainter <output folder>\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        QTextStream(stderr) << "cannot create " << out.path() << '\n';
        return 1;
    }
    struct Picture { const char *name; QSize size; Painting painting; };
    const QList<Picture> pictures = {
        {"uav1.png", QSize(32, 32), vehicle},
        {"marker.png", QSize(25, 41), defaultMarker},
        {"markers.png", QSize(23, 25 * kSpriteCells), sprite},
        {"fox.png", QSize(300, 157), demoPicture},
    };
    for (const Picture &picture : pictures) {
        const QString file = out.filePath(QLatin1String(picture.name));
        if (!paint(picture.size, picture.painting).save(file, "PNG")) {
            QTextStream(stderr) << "cannot write " << file << '\n';
            return 1;
        }
    }
    return 0;
}
