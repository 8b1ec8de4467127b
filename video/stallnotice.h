#pragma once
// The notice both video routes write over the last picture of a stream that
// has stopped delivering pictures: "视频中断" in amber on a dark plate, in the
// middle of the video area.

#include <QRect>

class QPainter;

void paintStallNotice(QPainter &painter, const QRect &videoArea);
