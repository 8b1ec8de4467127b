#pragma once
// Value texts of the state tables: number forms, the value-name tables and the
// complete row texts of each record, kept apart from the widgets so they can be
// checked without a screen.

#include "records.h"

#include <QString>
#include <QStringList>

namespace RecordTexts {

// Row labels: the record field names in table order.
const QStringList &uavStateRows();
const QStringList &uavControlStateRows();
const QStringList &uavCommandRows();
const QStringList &gimbalStateRows();
const QStringList &visionDiffRows();
const QStringList &ugvStateRows();

// Value-name tables, indexed by the field value.
const QStringList &locationSourceNames();
const QStringList &gpsFixTypeNames();
const QStringList &controlStateNames();
const QStringList &posControllerNames();
const QStringList &ctlModeNames();
const QStringList &agentCmdNames();
const QStringList &moveModeNames();

QString fixed(double value, int decimals);
QString boolText(bool value);
QString decimal(qint64 value);
// The name of value in table, or the value itself when the table has no entry:
// values come from the network and may be anything.
QString nameOr(const QStringList &table, int value);

template <class Array>
QString vectorText(const Array &values, const QString &separator)
{
    QStringList parts;
    for (const auto &v : values) parts << fixed(static_cast<double>(v), 2);
    return parts.join(separator);
}

// One text per row, in the order of the matching row list.
QStringList uavStateTexts(const UAVState &s);
QStringList uavControlStateTexts(const UAVControlState &s);
QStringList uavCommandTexts(const UAVCommand &c);
QStringList gimbalStateTexts(const GimbalState &s);
QStringList visionDiffTexts(const VisionDiff &d);
QStringList ugvStateTexts(const UGVState &s);

}  // namespace RecordTexts
