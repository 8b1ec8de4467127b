/*
 * Keeps a row of DataShow cards, one per name, packed to the left by a trailing stretch. It
 * refreshes the cards from vehicle records only while the strip is visible. The show and hide
 * events set the shown flag that gates both update calls.
 */
#include "swarmcontroldata.h"

#include "datashow.h"

#include <QHBoxLayout>

#include <algorithm>

SwarmControlData::SwarmControlData(QWidget *parent) : QFrame(parent), cardLayout(new QHBoxLayout)
{
    setLayout(cardLayout);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addStretch(0);
}

SwarmControlData::~SwarmControlData() = default;

void SwarmControlData::addRobot(const QString &name)
{
    // Keep the closing stretch behind the new card.
    QLayoutItem *stretch = cardLayout->takeAt(cardLayout->count() - 1);
    delete stretch;
    auto *card = new DataShow(this);
    card->setName(name);
    cards.append(card);
    cardLayout->addWidget(card, 0);
    cardLayout->addStretch(0);
}

void SwarmControlData::clearRobots()
{
    const QVector<DataShow *> snapshot = cards;
    for (DataShow *card : snapshot) {
        cards.removeOne(card);
        card->deleteLater();
    }
    // Resets the scroll area to 90 high for the next set of cards; the stretch stays in the
    // layout.
    if (scrollArea) scrollArea->setMaximumHeight(90);
}

void SwarmControlData::updateData(QMap<int, Robot *> robots)
{
    if (shown) updateRecords(vehicleRecords(robots));
}

void SwarmControlData::updateRecords(const VehicleRecordMap &vehicles)
{
    if (!shown) return;
    for (const VehicleRecords &v : vehicles) {
        auto card = std::find_if(cards.cbegin(), cards.cend(),
                                 [&v](const DataShow *c) { return c->getName() == v.name; });
        // Vehicles with no card of that name are skipped. Type 1 is shown as a UAV, type 2 as a
        // UGV, and any other type not at all.
        if (card == cards.cend()) continue;
        if (v.type == 1)
            (*card)->showUAVState(v.uavState, v.signalQuality, true);
        else if (v.type == 2)
            (*card)->showUGVState(v.ugvState, v.signalQuality, true);
    }
}

void SwarmControlData::mouseDoubleClickEvent(QMouseEvent *)
{
    // One mode for the whole process: the next double click on any strip applies it.
    static bool compactNext = true;
    const QVector<DataShow *> snapshot = cards;
    for (DataShow *card : snapshot) card->setCompact(compactNext);
    if (scrollArea) {
        // Setting the minimum and maximum to the same value makes the area exactly that tall; the
        // first double click makes it compact.
        const int height = compactNext ? 55 : 115;
        scrollArea->setMaximumHeight(height);
        scrollArea->setMinimumHeight(height);
    }
    compactNext = !compactNext;
}

void SwarmControlData::showEvent(QShowEvent *)
{
    shown = true;
}

void SwarmControlData::hideEvent(QHideEvent *)
{
    shown = false;
}
