#pragma once
// Value texts of vehicle parameters: how they are shown and which edits a
// parameter of a given type accepts.

#include <QString>

namespace ParamValues {

// "1.500000" -> "1.5", "2.000000" -> "2.0"; texts without exactly one point stay.
QString trimTrailingZeros(const QString &text);

// Whether the whole text is a valid value of the type: 1, 2 integers; 3, 4
// reals written with a point; 6 "true" or "false"; others accept any text.
bool accepts(int type, const QString &text);

// Type 0 values cannot be edited.
bool editable(int type);

// Reals are shown trimmed.
QString shownValue(int type, const QString &value);

// A parameter's name as its page shows it: without the page's prefix where
// the name begins with it, whole otherwise.
QString shownName(const QString &name, const QString &prefix);

}  // namespace ParamValues
