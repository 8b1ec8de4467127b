/*
 * Turns recorded track samples into spreadsheet cells and writes them with libxlsxwriter. The
 * layout functions only build cell lists, and writeWorkbook is the only one that touches the file.
 */
#include "trackexport.h"

#include <QDir>
#include <QStandardPaths>

#include <xlsxwriter.h>

namespace TrackExport {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/CorvanthelGroundStation/log/");
}

static void appendSamples(QVector<Cell> &cells, const TrackSamples &s, int firstRow, int firstColumn)
{
    // Each sample fills one row, with x, y and z in three neighbouring columns.
    for (int i = 0; i < s.size(); ++i) {
        cells.append({firstRow + i, firstColumn, s.x.at(i)});
        cells.append({firstRow + i, firstColumn + 1, s.y.at(i)});
        cells.append({firstRow + i, firstColumn + 2, s.z.at(i)});
    }
}

QVector<Cell> vehicleCells(const TrackSamples &samples, int firstColumn)
{
    QVector<Cell> cells;
    appendSamples(cells, samples, 0, firstColumn);
    return cells;
}

QVector<Cell> swarmCells(const QVector<TrackSamples> &vehicles)
{
    QVector<Cell> cells;
    for (int k = 0; k < vehicles.size(); ++k) {
        // Vehicle k's block starts at column 4k, which leaves one empty column between blocks; for
        // k = 1 the header sits in column 4 and x, y, z in columns 4, 5 and 6.
        cells.append({0, 4 * k, QStringLiteral("UAV %1").arg(k + 1)});
        appendSamples(cells, vehicles.at(k), 1, 4 * k);
    }
    return cells;
}

QString writeWorkbook(const QString &path, const QVector<Cell> &cells)
{
    const QByteArray file = QDir::toNativeSeparators(path).toUtf8();
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook) return QStringLiteral("cannot create the workbook");
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    // A missing sheet counts as an error, so no cell is written but the workbook is still closed.
    lxw_error error = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (const Cell &c : cells) {
        if (error != LXW_NO_ERROR) break;
        const auto row = static_cast<lxw_row_t>(c.row);
        const auto column = static_cast<lxw_col_t>(c.column);
        // Text values are written as strings and every other value as a number.
        if (c.value.type() == QVariant::String)
            error = worksheet_write_string(sheet, row, column, c.value.toString().toUtf8().constData(), nullptr);
        else
            error = worksheet_write_number(sheet, row, column, c.value.toDouble(), nullptr);
    }
    // Closing writes the file; it also frees the workbook after an earlier error.
    const lxw_error closed = workbook_close(workbook);
    // An error from writing a cell takes priority over the one from closing.
    if (error == LXW_NO_ERROR) error = closed;
    return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

}  // namespace TrackExport
