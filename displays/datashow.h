#pragma once
// A status card for one swarm vehicle: name, health light and word, battery,
// position, velocity and attitude.

#include "records.h"
#include "vehiclehealth.h"

#include <QFrame>

class DataShowForm;

class DataShow : public QFrame
{
    Q_OBJECT
public:
    explicit DataShow(QWidget *parent = nullptr);
    ~DataShow() override;

    QString getName() const;
    void setName(const QString &name);
    void setCompact(bool compact);
    void showUAVState(UAVState state, int signalQuality, bool sourcesConsistent);
    void showUGVState(UGVState state, int signalQuality, bool sourcesConsistent);

private:
    void showOutcome(const HealthOutcome &outcome);
    void showNumbers(const f32x3 &position, const f32x3 &velocity, const f32x3 &attitude);

    DataShowForm *ui;
    StateStamp lastStamp;  // of the state the previous refresh accepted
};
