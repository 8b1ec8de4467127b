#pragma once
// Where the station keeps its files: "CorvanthelGroundStation" in the user's
// documents, with the per-vehicle logs and data files in its "log" folder.

#include <QString>

class DataFolder
{
public:
    static QString path();
    static QString logPath();
};
