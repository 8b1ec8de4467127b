#pragma once
// Value texts of the state tables: number forms and the complete row texts of
// each record, kept apart from the widgets so they can be checked without a
// screen. The value names come from the fleet's one vocabulary.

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

QString fixed(double value, int decimals);
QString boolText(bool value);
QString decimal(qint64 value);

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
