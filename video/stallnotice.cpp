#include "stallnotice.h"

#include <QCoreApplication>
#include <QPainter>

void paintStallNotice(QPainter &painter, const QRect &videoArea)
{
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    font.setItalic(false);
    painter.setFont(font);
    const QString text = QCoreApplication::translate("StallNotice", "视频中断");
    QRect plate = painter.fontMetrics().boundingRect(text).adjusted(-24, -12, 24, 12);
    plate.moveCenter(videoArea.center());
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 180));
    painter.drawRoundedRect(plate, 6, 6);
    painter.setPen(QColor(255, 190, 0));
    painter.drawText(plate, Qt::AlignCenter, text);
    painter.restore();
}
