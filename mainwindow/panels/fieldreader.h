#pragma once
// Reads the numbers an operator typed into a command panel. A field the command
// needs must hold a number in the field's range: an empty or garbled field
// refuses the send with a message naming it, so a forgotten value never travels
// as 0. The first fault is kept; later reads still return 0 safely.

#include <QString>

#include <limits>

constexpr double kDegreesPerRadian = 57.29577951308232;

// The range the panels' value fields accept.
constexpr double kSignedFieldLimit = 999;

class FieldReader
{
public:
    static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

    // A needed field, read in the C locale as a double.
    double number(const QString &text, const QString &label, double min = -kNoLimit, double max = kNoLimit);
    // A needed angle typed in degrees, returned in radians.
    double radians(const QString &text, const QString &label, double min = -kNoLimit, double max = kNoLimit);
    // A field the command does not need: its number when it holds a finite
    // one, else 0.
    static double optionalNumber(const QString &text);

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

private:
    QString error_;
};
