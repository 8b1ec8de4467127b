#pragma once
// Follows the links of the vehicles the operator is connected to and says
// when one is lost (once per loss) and when it is back, so that a dead link is
// told in the feedback list and not only by a grey strip or card.

#include <QSet>
#include <QString>
#include <QVector>

class LinkLossWatch
{
public:
    struct Vehicle {
        int key = 0;
        QString name;
        int signalQuality = 0;
    };
    struct Change {
        QString name;
        bool lost = false;  // true: the link was lost; false: it came back
    };

    // One look at the watched vehicles. A vehicle that is no longer watched
    // is forgotten, so one connected again is judged afresh.
    QVector<Change> update(const QVector<Vehicle> &vehicles);

private:
    QSet<int> lost_;
};
