#pragma once
// Keeps a translucent top-level window's shape to the pixels it paints.
// Without a compositing manager X ignores a window's alpha and shows its
// transparent pixels black, so an overlay window over the video would hide
// the picture; shaped to what it paints, the window shows the same with and
// without one, and the pointer passes through its unpainted pixels to the
// window beneath.

#include <QObject>
#include <QRegion>

class QImage;
class QWidget;

class PaintedShape : public QObject
{
public:
    // Follows window's painting from now on; owned by the window.
    static void keep(QWidget *window);

    // The pixels of image whose alpha is above zero.
    static QRegion paintedRegion(const QImage &image);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PaintedShape(QWidget *window);
    void refresh();

    QWidget *window;
    bool refreshing = false;
};
