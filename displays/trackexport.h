#pragma once
// Spreadsheet files of recorded tracks: the three layouts and the writer.

#include "trackrecorder.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace TrackExport {

struct Cell {
    int row;     // from 0
    int column;  // from 0
    QVariant value;
};

// Documents/CorvanthelGroundStation/log/
QString folder();

// Layouts 1 and 2: x, y, z of each sample in columns firstColumn to +2, rows from 1.
QVector<Cell> vehicleCells(const TrackSamples &samples, int firstColumn);
// Layout 3: per vehicle k a header "UAV k+1" above its x, y, z, four columns apart.
QVector<Cell> swarmCells(const QVector<TrackSamples> &vehicles);

// Writes a workbook with one sheet holding the cells, replacing the file.
// Returns an empty text on success, else why it failed.
QString writeWorkbook(const QString &path, const QVector<Cell> &cells);

}  // namespace TrackExport
