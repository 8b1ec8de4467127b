#pragma once
// One line of text for any record, walked from its own field list:
//   ModeSelection{mode=1 robot_ids=[1] flag=0 is_simulation=0 swarm_num=0 shell_command=""}
// Small integers print as numbers, never as characters; texts are quoted with
// their control characters escaped, so a line stays one line.

#include "records.h"
#include "wirecodec.h"

#include <cstdio>
#include <string>

class RecordTextWriter
{
public:
    explicit RecordTextWriter(std::string &out) : out_(out) {}

    template <class T> void operator()(const char *name, const T &value)
    {
        if (!first_) out_ += ' ';
        first_ = false;
        out_ += name;
        out_ += '=';
        put(value);
    }

    template <class T> void put(const T &value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            out_ += value ? "true" : "false";
        } else if constexpr (std::is_integral_v<T>) {
            out_ += std::to_string(static_cast<long long>(value));
        } else if constexpr (std::is_floating_point_v<T>) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            out_ += text;
        } else if constexpr (std::is_same_v<T, std::string>) {
            putQuoted(value);
        } else if constexpr (wire::IsRecord<T>::value) {
            out_ += '{';
            RecordTextWriter inner(out_);
            value.visit(inner);
            out_ += '}';
        } else {
            out_ += '[';
            bool firstElement = true;
            for (const auto &element : value) {
                if (!firstElement) out_ += ", ";
                firstElement = false;
                put(element);
            }
            out_ += ']';
        }
    }

private:
    void putQuoted(const std::string &text)
    {
        out_ += '"';
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (byte < 0x20 || byte == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                out_ += escaped;
            } else {
                out_ += c;  // UTF-8 passes as it is
            }
        }
        out_ += '"';
    }

    std::string &out_;
    bool first_ = true;
};

template <class R> std::string recordText(const R &record)
{
    std::string out = R::recordName;
    RecordTextWriter(out).put(record);
    return out;
}
