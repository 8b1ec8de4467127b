#pragma once
// Record values from the network index fixed name tables; a value past the end
// of its table gets the fallback name instead of a read out of bounds.

#include <QString>

#include <cstddef>

template <std::size_t N>
QString boundedName(const char *const (&table)[N], unsigned value, const char *fallback)
{
    return QString::fromUtf8(value < N ? table[value] : fallback);
}
