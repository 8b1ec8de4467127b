/*
 * Builds the station's data folder path in the user's documents location, and the path of its log
 * subfolder.
 */
#include "datafolder.h"

#include <QStandardPaths>

QString DataFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/CorvanthelGroundStation";
}

QString DataFolder::logPath()
{
    return path() + "/log";
}
