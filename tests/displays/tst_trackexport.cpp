// Spreadsheet export of recorded tracks, read back with a real reader.
#include "chartfixture.h"
#include "boxrecorder.h"
#include "trackexport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

// Each slot drives a frmLineStyle page through adding vehicles, starting a recording, feeding
// points and saveXlsx. It then checks the captured message boxes and reads the workbook back
// through a Python script that prints its sheets and cells as JSON.
class TestTrackExport : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every slot, so each one starts with a new box recorder, a fresh
    // icon and no export folder left over from an earlier slot.
    void init();
    void oneVehicleLayout();
    void perVehicleLayout();
    void swarmLayout();
    void idleSaveWritesNothing();
    void failedSaveIsAnError();

private:
    // Feeds `ticks` passes of every plotted vehicle: x = id * 100 + t, y = -t, z = id.
    void feed(frmLineStyle &page, int ticks);
    // Returns an empty object when the script fails or runs past 30 s, so later comparisons fail
    // instead of reading stale output.
    QJsonObject read(const QString &file);
    // Relies on TrackExport::folder() ending in a separator, which init and failedSaveIsAnError
    // also assume when they chop its last character.
    QString logFile(const QString &name) const { return TrackExport::folder() + name; }

    // Catches the message boxes the page raises; texts(kind) lists their texts of one kind, in the
    // order they appeared.
    std::unique_ptr<BoxRecorder> boxes;
    QString icon;
    QTemporaryDir iconDir;
};

void TestTrackExport::init()
{
    boxes.reset();  // the old recorder restores the hook before the new one takes it
    boxes = std::make_unique<BoxRecorder>();
    icon = solidIcon(iconDir, "icon", Qt::blue);
    // removeRecursively leaves a plain file in place, so the next line also deletes the file that
    // failedSaveIsAnError puts where the folder belongs.
    QDir(TrackExport::folder()).removeRecursively();
    QFile::remove(QFileInfo(TrackExport::folder().chopped(1)).absoluteFilePath());
}

void TestTrackExport::feed(frmLineStyle &page, int ticks)
{
    // Each pass gives every plotted vehicle one point; for vehicle 2 at t = 3 that point is (203,
    // -3, 2).
    for (int t = 0; t < ticks; ++t)
        for (int id : page.plottedIds()) page.updateRobotPoint(id, id * 100 + t, -t, id, 0, icon);
}

QJsonObject TestTrackExport::read(const QString &file)
{
    QProcess reader;
    // QFINDTESTDATA finds the reader script beside the test sources; the workbook path is the
    // script's only argument.
    reader.start("/usr/bin/python3", {QFINDTESTDATA("readxlsx.py"), file});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    // The JSON holds "sheets", a list of sheet names, and "cells", which maps references such as
    // "A1" to their values.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

void TestTrackExport::oneVehicleLayout()
{
    frmLineStyle page;
    page.addRobot(1, "UAV1", icon, 10.0);
    page.addRobot(2, "UAV2", icon, 10.0);
    // Only vehicle 1 records, and at 100 Hz each of the three feeds is a sample, so the file gets
    // three rows of x, y and z.
    page.startRecord(1, 10, 100);
    feed(page, 3);
    page.saveXlsx(false);
    QCOMPARE(boxes->texts(MessageBoxKind::Error), QStringList());
    QCOMPARE(boxes->texts(MessageBoxKind::Information), QStringList{"保存成功，路径：" + logFile("UAV1.xlsx")});
    const QJsonObject book = read(logFile("UAV1.xlsx"));
    QCOMPARE(book.value("sheets").toVariant().toStringList(), QStringList{"Sheet1"});
    const QJsonObject cells = book.value("cells").toObject();
    QCOMPARE(cells.size(), 9);  // no header row
    // Row 1 is t = 0, so x = 1 * 100 + 0; row 3 is t = 2, giving x 102 and y -2; column C holds z
    // = id = 1.
    QCOMPARE(cells.value("A1").toDouble(), 100.0);
    QCOMPARE(cells.value("A3").toDouble(), 102.0);
    QCOMPARE(cells.value("B3").toDouble(), -2.0);
    QCOMPARE(cells.value("C2").toDouble(), 1.0);
    // The second vehicle on the chart was never recorded, so no file is written for it.
    QVERIFY(!QFile::exists(logFile("UAV2.xlsx")));
}

void TestTrackExport::perVehicleLayout()
{
    frmLineStyle page;
    // The vehicles are added out of order, yet the files are reported by ascending id, so the k-th
    // information box belongs to id k + 1.
    for (int id : {3, 1, 2}) page.addRobot(id, QString("UAV%1").arg(id), icon, 10.0);
    page.startRecordAll(10, 50);  // a sample every second call
    // At 50 Hz the samples fall on the second and fourth calls, t = 1 and t = 3, which gives two
    // rows of three columns per vehicle.
    feed(page, 4);
    page.saveXlsx(false);
    QCOMPARE(boxes->texts(MessageBoxKind::Error), QStringList());
    QCOMPARE(boxes->texts(MessageBoxKind::Information).size(), 3);
    for (int k = 0; k < 3; ++k) {
        const int id = k + 1;
        QCOMPARE(boxes->texts(MessageBoxKind::Information)[k], "保存成功，路径：" + logFile(QString("UAV%1.xlsx").arg(id)));
        const QJsonObject cells = read(logFile(QString("UAV%1.xlsx").arg(id))).value("cells").toObject();
        // Vehicle k fills the columns 4k to 4k + 2 of its own file; those in front stay empty.
        const QString x = QString(QChar('A' + 4 * k)), y = QString(QChar('B' + 4 * k)), z = QString(QChar('C' + 4 * k));
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells.value(x + "1").toDouble(), id * 100 + 1.0);
        QCOMPARE(cells.value(x + "2").toDouble(), id * 100 + 3.0);
        QCOMPARE(cells.value(y + "2").toDouble(), -3.0);
        QCOMPARE(cells.value(z + "1").toDouble(), double(id));
    }
}

void TestTrackExport::swarmLayout()
{
    frmLineStyle page;
    for (int id : {1, 2}) page.addRobot(id, QString("UAV%1").arg(id), icon, 10.0);
    // Writes one workbook for all vehicles, named after their count. Row 1 holds each vehicle's
    // name above its four-column block, and the samples start in row 2.
    page.startRecordAll(10, 100);
    feed(page, 2);
    page.saveXlsx(true);
    QCOMPARE(boxes->texts(MessageBoxKind::Information), QStringList{"保存成功，路径：" + logFile("swarm_control_2UAV.xlsx")});
    const QJsonObject cells = read(logFile("swarm_control_2UAV.xlsx")).value("cells").toObject();
    QCOMPARE(cells.value("A1").toString(), QString("UAV 1"));
    QCOMPARE(cells.value("E1").toString(), QString("UAV 2"));
    QCOMPARE(cells.value("A2").toDouble(), 100.0);
    // C3 is the z of vehicle 1; E3 is the x of vehicle 2 at t = 1 (200 + 1) and G2 is its z = 2.
    // The fourth column of each block stays empty.
    QCOMPARE(cells.value("C3").toDouble(), 1.0);
    QCOMPARE(cells.value("E3").toDouble(), 201.0);
    QCOMPARE(cells.value("G2").toDouble(), 2.0);
    QVERIFY(!cells.contains("D2") && !cells.contains("H2") && !cells.contains("A4"));
    // Two name cells plus two vehicles times two rows times three columns gives 14.
    QCOMPARE(cells.size(), 2 + 2 * 2 * 3);

    // An empty chart still writes the swarm file, without cells.
    frmLineStyle empty;
    // With no vehicle the file is still named from the count, here 0.
    empty.startRecordAll(1, 1);
    empty.saveXlsx(true);
    QCOMPARE(read(logFile("swarm_control_0UAV.xlsx")).value("cells").toObject().size(), 0);
}

void TestTrackExport::idleSaveWritesNothing()
{
    frmLineStyle page;
    // A negative id is a ground vehicle. Only it records, so the first save writes UGV1.xlsx
    // alone.
    page.addRobot(-1, "UGV1", icon, 10.0);
    page.addRobot(1, "UAV1", icon, 10.0);
    page.startRecord(-1, 10, 100);
    feed(page, 2);
    page.saveXlsx(false);
    // Holds the bytes of the first export, or an empty array when the file cannot be opened, which
    // the next check rejects.
    const QByteArray saved = [&] {
        QFile f(logFile("UGV1.xlsx"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!saved.isEmpty());
    page.stopRecord();
    // Dropping the boxes of the first save lets the count below see only the two saves made after
    // stopRecord.
    boxes->boxes.clear();
    page.saveXlsx(false);
    page.saveXlsx(true);
    QCOMPARE(boxes->texts(MessageBoxKind::Information).size(), 2);
    for (const QString &info : boxes->texts(MessageBoxKind::Information)) QVERIFY(!info.contains("保存成功"));
    QFile f(logFile("UGV1.xlsx"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), saved);  // the earlier export is untouched
    // Neither a per-vehicle file for UAV1 nor a swarm file has appeared.
    QCOMPARE(QDir(TrackExport::folder()).entryList(QDir::Files), QStringList{"UGV1.xlsx"});
}

void TestTrackExport::failedSaveIsAnError()
{
    // The log folder's place is taken by a regular file: nothing can be written below it.
    const QString blocked = TrackExport::folder().chopped(1);
    // mkpath makes the parent folder so that the empty file can be created at the folder's path
    // without its trailing separator.
    QDir().mkpath(QFileInfo(blocked).absolutePath());
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    frmLineStyle page;
    page.addRobot(1, "UAV1", icon, 10.0);
    page.startRecord(1, 10, 100);
    feed(page, 2);
    page.saveXlsx(false);
    QCOMPARE(boxes->texts(MessageBoxKind::Information), QStringList());
    QCOMPARE(boxes->texts(MessageBoxKind::Error).size(), 1);
    // The error text begins with the failure prefix and the path the save aimed at.
    QVERIFY(boxes->texts(MessageBoxKind::Error)[0].startsWith("保存失败，路径：" + logFile("UAV1.xlsx")));
    QVERIFY(!boxes->texts(MessageBoxKind::Error)[0].contains("保存成功"));

    // Straight to the writer: a path under a device that does not exist.
    QVERIFY(!TrackExport::writeWorkbook("/nonexistent-device/track.xlsx", {}).isEmpty());
}

int main(int argc, char **argv)
{
    // The QApplication is built here, before QTest::qExec runs all slots of one TestTrackExport
    // with the command-line arguments.
    QApplication app(argc, argv);
    TestTrackExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trackexport.moc"
