#pragma once

#include <QString>

// Texts that go into the map page's script. Every outside text (names,
// addresses, region names, colours) becomes a string literal that cannot end
// the literal, the script element or the line it stands in.

// A double-quoted script string literal of `text`.
QString jsString(const QString &text);

// The argument list of a point constructor from a point text "lng,lat": each
// piece that is a plain number is written as that number, any other piece as a
// string literal; an empty text gives an empty list.
QString jsPointArgs(const QString &pointText);
