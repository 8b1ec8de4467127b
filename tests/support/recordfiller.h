/*
 * Fills records with test data. filledRecord lets the record's visit() hand each field to
 * RecordFiller, and fill picks a value by the field's type. It goes into nested records, arrays
 * and vectors the same way. One seed counter is bumped on every fill, so neighbouring fields get
 * different values.
 */
#pragma once
// Fills every field of a record with distinct non-zero values, long strings
// and long lists, by walking the record's own field list.

#include "records.h"
#include "wirecodec.h"

#include <string>

struct RecordFiller {
    int seed = 1;
    size_t stringLength = 100;
    size_t listLength = 20;

    template <class T> void operator()(const char *, T &value) { fill(value); }

    template <class T> void fill(T &value)
    {
        // The seed is bumped before every value, nested ones included. With seed 1, a first field
        // of type int32_t gets seed 2, which is -(2*37+5) = -79.
        ++seed;
        if constexpr (std::is_same_v<T, bool>) {
            value = true;
        } else if constexpr (std::is_integral_v<T>) {
            value = static_cast<T>(seed * 37 + 5);
            if constexpr (std::is_signed_v<T>) value = static_cast<T>(-value);
        } else if constexpr (std::is_floating_point_v<T>) {
            // This is zero only when seed*1.25 equals 1000.5, which needs the seed to be 800.4, so
            // no whole seed gives zero.
            value = static_cast<T>(seed) * static_cast<T>(1.25) - static_cast<T>(1000.5);
        } else if constexpr (std::is_same_v<T, std::string>) {
            value.clear();
            // The letters start at the seed's place in the alphabet and cycle; non-ASCII
            // characters follow them.
            for (size_t i = 0; i < stringLength; ++i) value.push_back(static_cast<char>('a' + (seed + i) % 26));
            value += "中文";
        } else if constexpr (wire::IsRecord<T>::value) {
            value.visit(*this);
        } else {
            fillSequence(value);
        }
    }

    template <class E, size_t N> void fillSequence(std::array<E, N> &a)
    {
        for (E &e : a) fill(e);
    }
    template <class E> void fillSequence(std::vector<E> &v)
    {
        // Vectors are resized to listLength; std::array fields keep their own length.
        v.resize(listLength);
        for (E &e : v) fill(e);
    }
};

// Another seed gives other values (booleans are always true).
template <class R> R filledRecord(size_t stringLength = 100, size_t listLength = 20, int seed = 1)
{
    R r{};
    RecordFiller f;
    f.seed = seed;
    f.stringLength = stringLength;
    f.listLength = listLength;
    r.visit(f);
    // box_count is set to match the list it counts, because the filler gave it an unrelated number
    // of its own.
    if constexpr (std::is_same_v<R, MultiDetectionInfo>) r.box_count = static_cast<int32_t>(r.boxes.size());
    return r;
}
