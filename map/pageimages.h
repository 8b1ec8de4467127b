#pragma once

#include <QString>
#include <QStringList>

// The pictures of the map page are drawn at build time into the program's
// resources (qrc:/map/images/). The page names the vehicle marker by a path
// beside the page, "images/uav1.png" in the data folder's config folder:
// such pictures are installed there from the resources.

// Makes the map's resources (the API layer, the pictures) available.
void initMapPageResources();

// Writes into `pageFolder`/images every picture the page names by a relative
// path that is missing or empty there; a picture the operator put there is
// kept. Returns the files that could not be written.
QStringList installPageImages(const QString &pageFolder);
