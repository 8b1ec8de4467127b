#pragma once
// The data page: one tab per registered vehicle, each a tool box of two-column
// tables (field name, value), refreshed once a second from the kept records.

#include "records.h"
#include "vehiclerecords.h"

#include <QMap>
#include <QStringList>
#include <QTabWidget>

class QTableWidget;
class Robot;
class QToolBox;

class ShowRobotData : public QTabWidget
{
    Q_OBJECT
public:
    explicit ShowRobotData(QWidget *parent = nullptr);
    ~ShowRobotData() override;

    void addRobot(int id, int type, const QString &name);
    void removeRobot(const QString &name);
    void switchStyle(const QString &style);
    // Refreshes every tab from the vehicles' kept records (the hub's map).
    void updateData(QMap<int, Robot *> robots);
    // Vehicles in ascending key order; one whose tab is incomplete is skipped.
    void updateRecords(const VehicleRecordMap &vehicles);

    void fillUavState(QTableWidget *table, UAVState state);
    void fillUavControlState(QTableWidget *table, UAVControlState state);
    void fillUavCommand(QTableWidget *table, UAVCommand command);
    void fillGimbalState(QTableWidget *table, GimbalState state);
    void fillVisionDiff(QTableWidget *table, VisionDiff diff);
    void fillUgvState(QTableWidget *table, UGVState state);

private:
    struct Section {
        const char *title;
        const char *property;
        const QStringList *rows;
    };

    void buildUavPage(int key, QWidget *page);
    void buildUgvPage(int key, QWidget *page);
    void buildPage(int key, QWidget *page, const QVector<Section> &sections,
                   const QStringList *helpTexts);
    void setGimbalStateRows(QTableWidget *table);
    void setVisionDiffRows(QTableWidget *table);
    void setRows(QTableWidget *table, const QStringList &rows);
    void fillValues(QTableWidget *table, const QStringList &rows, const QStringList &values);
    void sectionChanged(QToolBox *toolBox, int key, int index);
    void showSectionHelp(const QStringList *helpTexts, int section);
    QTableWidget *createTable(QWidget *parent);
    QString arrowIcon(bool expanded) const;

    QMap<int, QWidget *> tabPages;
    QMap<int, QToolBox *> toolBoxes;
    QMap<int, int> expandedSections;
    QMap<QString, int> tabKeys;
    QStringList uavStateRows;
    QStringList uavControlStateRows;
    QStringList ugvStateRows;
    QStringList gimbalStateRows;
    QStringList visionDiffRows;
    QStringList uavCommandRows;
    QStringList uavHelpTexts;
    QStringList ugvHelpTexts;
    bool darkStyle = true;
    // Keys are handed out once: a removed tab's key never comes back, so every
    // key names exactly one tab.
    int nextKey = 0;
};
