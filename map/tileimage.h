#pragma once

#include <QByteArray>

// Whether bytes hold a whole tile image: a JPEG, PNG or GIF with its end
// marker, or another format that Qt decodes. Error pages, empty bodies and
// truncated transfers fail, so they are never kept as tiles.
bool isCompleteTileImage(const QByteArray &data);
