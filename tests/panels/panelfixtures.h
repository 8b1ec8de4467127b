#pragma once
// Small helpers for the panel builder tables: vehicles by key, and the names
// of the fields in which two records differ, for readable failures.

#include "vehicleref.h"

#include <QString>
#include <QStringList>

#include <string>

// key > 0: UAV key; key < 0: UGV -key; 0: no current vehicle.
inline CurrentVehicle vehicleOf(int key)
{
    if (key == 0) return std::nullopt;
    return key > 0 ? VehicleRef{key, 1, QStringLiteral("UAV%1").arg(key)}
                   : VehicleRef{key, 2, QStringLiteral("UGV%1").arg(-key)};
}

template <class R> QString differingFields(const R &a, const R &b)
{
    QStringList names;
    R::visitPair(a, b, [&](const char *name, const auto &x, const auto &y) {
        if (!(x == y)) names << QString::fromLatin1(name);
    });
    return QStringLiteral("fields differ: ") + names.join(QStringLiteral(", "));
}

#define COMPARE_RECORDS(actual, expected) \
    QVERIFY2((actual) == (expected), qPrintable(differingFields((actual), (expected))))

// A refusal is checked by a part of its text, so that wording around the
// named field may change; an empty expectation means the record must go out.
#define CHECK_REFUSAL(built, expectedError)                                                     \
    do {                                                                                        \
        if ((expectedError).isEmpty()) {                                                        \
            QVERIFY2((built).ok(), qPrintable((built).error));                                  \
        } else {                                                                                \
            QVERIFY2(!(built).ok(), "sent although it should be refused");                      \
            QVERIFY2((built).error.contains(expectedError),                                     \
                     qPrintable(QStringLiteral("message: ") + (built).error));                  \
        }                                                                                       \
    } while (false)
