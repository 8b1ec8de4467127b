#pragma once
// The data page: one tab per registered vehicle, each a tool box of two-column
// tables (field name, value), refreshed once a second from the kept records.
// A tab's tables are built the first time the tab is shown and filled only
// while shown, so a large fleet costs neither start-up time nor memory for
// pages nobody looks at.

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
    // Takes the vehicles' kept records (the hub's map) and shows them on the
    // tab on screen; the others show them when they are next shown.
    void updateData(QMap<int, Robot *> robots);
    // Vehicles in ascending key order; one whose tab is incomplete is skipped.
    void updateRecords(const VehicleRecordMap &vehicles);
    // Whether the tab of that name has had its tables built.
    bool isPageBuilt(const QString &name) const;

    void fillUavState(QTableWidget *table, UAVState state);
    void fillUavControlState(QTableWidget *table, UAVControlState state);
    void fillUavCommand(QTableWidget *table, UAVCommand command);
    void fillGimbalState(QTableWidget *table, GimbalState state);
    void fillVisionDiff(QTableWidget *table, VisionDiff diff);
    void fillUgvState(QTableWidget *table, UGVState state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void pageShown(int key);
    void fillFromLastRecords(int key);
    void fillPage(int key, const VehicleRecords &records);
    void sectionChanged(QToolBox *toolBox, int key, int index);
    void showSectionHelp(const QStringList *helpTexts, int section);
    QTableWidget *createTable(QWidget *parent);
    QString arrowIcon(bool expanded) const;

    QMap<int, QWidget *> tabPages;
    QMap<int, QToolBox *> toolBoxes;
    QMap<int, int> expandedSections;
    QMap<QString, int> tabKeys;
    QMap<int, int> pageTypes;  // tab key -> vehicle type, until the page is built
    VehicleRecordMap lastRecords;
    QStringList uavStateRows;
    QStringList uavControlStateRows;
    QStringList ugvStateRows;
    QStringList gimbalStateRows;
    QStringList visionDiffRows;
    QStringList uavCommandRows;
    QStringList uavHelpTexts;
    QStringList ugvHelpTexts;
    bool darkStyle = true;
    QString separatorStyle;  // what switchStyle last gave the separators
    // Keys are handed out once: a removed tab's key never comes back, so every
    // key names exactly one tab.
    int nextKey = 0;
};
