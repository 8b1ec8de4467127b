/*
 * Maps a point or box picked on the video to the UDP target packet that goes with it. A point
 * becomes its fractions of the image, a cancel becomes -1, -1, and a box becomes its origin and
 * half-size offset. Any other case gives kind None, with an error set only when the image has no
 * size.
 */
#include "targetpacket.h"

#include <QCoreApplication>

TargetPacket targetPacketFor(const WindowPosition &p)
{
    TargetPacket packet;
    // Points with a track id of zero or more fall to the end and give None.
    if (p.mode == 2 && p.track_id < 0) {
        // Any negative track id except -1 sends the cancel values.
        if (p.track_id != -1) {
            packet.kind = TargetPacket::Point;
            packet.values = {-1.0f, -1.0f, 0, 0};
        } else if (p.point_x <= 0 || p.point_y <= 0) {
            packet.error = QCoreApplication::translate("frmMain", "图像尺寸无效（%1 × %2），目标点未发送")
                               .arg(p.point_x)
                               .arg(p.point_y);
        } else {
            packet.kind = TargetPacket::Point;
            // For example pixel (320, 240) on a 640×480 image gives 0.5, 0.5.
            packet.values = {static_cast<float>(p.x) / static_cast<float>(p.point_x),
                             static_cast<float>(p.y) / static_cast<float>(p.point_y), 0, 0};
        }
    } else if (p.mode == 1) {
        packet.kind = TargetPacket::Box;
        packet.values = {static_cast<float>(p.x), static_cast<float>(p.y),
                         static_cast<float>(p.x) + static_cast<float>(p.width) * 0.5f,
                         static_cast<float>(p.y) + static_cast<float>(p.height) * 0.5f};
    }
    return packet;
}
