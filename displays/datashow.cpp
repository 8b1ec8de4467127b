/*
 * Drives one status card: the constructor builds the form and sets its fonts and initial light,
 * and each showUAVState or showUGVState call turns a state into a health outcome for the light and
 * word, plus the three number lines and the battery text. The two paths differ only in which
 * outcome and battery helpers they call; both pass lastStamp along to the outcome computation.
 */
#include "datashow.h"

#include "datashowform.h"

#include <QLabel>
#include <QPushButton>
#include <QVariant>

DataShow::DataShow(QWidget *parent) : QFrame(parent), ui(new DataShowForm)
{
    ui->setupUi(this);
    ui->pushButton->setStyleSheet(VehicleHealth::lightStyleSheet(false));
    // Every label gets 12px first; the two lines below then override the name and the health word,
    // so this order matters.
    for (QLabel *label : findChildren<QLabel *>()) label->setStyleSheet(QStringLiteral("font:12px;"));
    ui->uav_num->setStyleSheet(QStringLiteral("font: 15px;"));
    ui->label->setStyleSheet(QStringLiteral("font: 12px"));
    setFrameShape(QFrame::Box);
    // A dynamic property that a style-sheet property selector can match.
    setProperty("Frame", QVariant(QStringLiteral("datashow")));
}

DataShow::~DataShow()
{
    delete ui;
}

QString DataShow::getName() const
{
    return ui->uav_num->text();
}

void DataShow::setName(const QString &name)
{
    ui->uav_num->setText(name);
}

void DataShow::setCompact(bool compact)
{
    const QList<QLabel *> labels = findChildren<QLabel *>();
    // Compact keeps only the top row: name, health word, label_2 and the battery icon and value;
    // the three number lines are hidden.
    if (compact) {
        for (QLabel *label : labels) label->hide();
        for (QLabel *label : {ui->uav_num, ui->label, ui->label_2, ui->battery_name, ui->battery_value})
            label->show();
        setMaximumHeight(40);
    } else {
        for (QLabel *label : labels) label->show();
        setMaximumHeight(105);
    }
}

void DataShow::showOutcome(const HealthOutcome &outcome)
{
    ui->pushButton->setStyleSheet(VehicleHealth::lightStyleSheet(outcome.good));
    ui->label->setText(outcome.word);
    ui->label->setToolTip(outcome.tooltip);
}

void DataShow::showNumbers(const f32x3 &position, const f32x3 &velocity, const f32x3 &attitude)
{
    ui->position_value->setText(VehicleHealth::tripleText(position));
    ui->velocity_value->setText(VehicleHealth::tripleText(velocity));
    ui->attitude_value->setText(VehicleHealth::degreesText(attitude));
}

void DataShow::showUAVState(UAVState state, int signalQuality, bool sourcesConsistent)
{
    showOutcome(VehicleHealth::uavOutcome(state, signalQuality, sourcesConsistent, lastStamp));
    showNumbers(state.position, state.velocity, state.attitude);
    ui->battery_value->setText(VehicleHealth::uavBatteryText(state.battery_percetage));
}

void DataShow::showUGVState(UGVState state, int signalQuality, bool sourcesConsistent)
{
    showOutcome(VehicleHealth::ugvOutcome(state, signalQuality, sourcesConsistent, lastStamp));
    showNumbers(state.position, state.velocity, state.attitude);
    ui->battery_value->setText(VehicleHealth::ugvBatteryText(state.battery));
}
