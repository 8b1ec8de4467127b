#ifndef CLOUDCODEC_H
#define CLOUDCODEC_H

#include <QByteArray>
#include <QString>

// Octree-compressed point clouds as PCL's OctreePointCloudCompression writes
// them. Kept in one file so that only it compiles PCL's headers.
namespace CloudCodec {

// Decompresses one self-contained (intra) frame into 16-byte PointXYZ records.
// Returns false with a reason when the bytes are not such a frame, with the
// records of the points decoded before the fault (none when the header is
// refused); PCL's own decoder is reached only after its header has been
// checked, because it searches an unknown stream for a header without end.
bool decompress(const QByteArray &compressed, QByteArray *records, QString *error);

} // namespace CloudCodec

#endif // CLOUDCODEC_H
