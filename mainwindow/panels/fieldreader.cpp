/*
 * Parses numbers the operator typed and records the first reason one cannot be used.
 */
#include "fieldreader.h"

#include <QCoreApplication>

#include <cmath>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("frmMain", text); }

// Validator-style bounds: drop the ".000000" a whole number would carry.
QString boundText(double v) { return QString::number(v, 'g', 10); }
}  // namespace

double FieldReader::number(const QString &text, const QString &label, double min, double max)
{
    const QString trimmed = text.trimmed();
    QString fault;
    bool parsed = false;
    const double v = trimmed.toDouble(&parsed);
    // Checks run in order: empty, then unparseable or infinite, then range; with the default
    // infinite bounds no finite value fails the range.
    if (trimmed.isEmpty())
        fault = tr("请填写“%1”").arg(label);
    else if (!parsed || !std::isfinite(v))
        fault = tr("“%1”不是有效的数字：%2").arg(label, trimmed);
    else if (v < min || v > max)
        fault = tr("“%1”须在 %2 到 %3 之间").arg(label, boundText(min), boundText(max));
    if (fault.isEmpty()) return v;
    if (error_.isEmpty()) error_ = fault;
    return 0;
}

double FieldReader::radians(const QString &text, const QString &label, double min, double max)
{
    // Bounds are checked in degrees before dividing, so 90 yields about 1.5708 and a faulty field
    // yields 0.
    return number(text, label, min, max) / kDegreesPerRadian;
}

double FieldReader::optionalNumber(const QString &text)
{
    bool parsed = false;
    const double v = text.trimmed().toDouble(&parsed);
    // Never records a fault, whatever the text holds.
    return parsed && std::isfinite(v) ? v : 0;
}
