#pragma once
// The strip of status cards on the swarm page, one per swarm member, refreshed
// once a second while it is visible; a double click switches compact and full.

#include "vehiclerecords.h"

#include <QFrame>
#include <QVector>

class DataShow;
class QHBoxLayout;

class SwarmControlData : public QFrame
{
    Q_OBJECT
public:
    explicit SwarmControlData(QWidget *parent = nullptr);
    ~SwarmControlData() override;

    void addRobot(const QString &name);
    void clearRobots();
    // Refreshes the cards from the vehicles (the hub's map) while the strip is shown.
    void updateData(QMap<int, Robot *> robots);
    void updateRecords(const VehicleRecordMap &vehicles);

    // The scroll area whose height follows the compact switch; set by the main window.
    QWidget *scrollArea = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QHBoxLayout *cardLayout;
    QVector<DataShow *> cards;
    bool shown = false;
};
