#pragma once
// What a panel builder hands back: the value to send, or the reason it must
// not go out, worded for the operator.

#include <QString>

#include <utility>

template <class T> struct Built {
    T value{};
    QString error;  // empty when value may be sent

    bool ok() const { return error.isEmpty(); }
    static Built refused(QString why) { return Built{T{}, std::move(why)}; }
};
