/*
 * Lets Google Test show DefaultsValue in failure messages: Google Test finds PrintTo by
 * argument-dependent lookup in namespace kivo. std::visit calls the Visitor overload that matches
 * the value's storage alternative. Arrays and dictionaries call PrintTo again for each item, so
 * nesting prints to any depth.
 */
#pragma once
// Shows a DefaultsValue in test failures as readable text rather than raw bytes.
#include "Platform/DefaultsValue.h"

#include <ostream>

namespace kivo {

inline void PrintTo(const DefaultsValue& value, std::ostream* out) {
    struct Visitor {
        std::ostream* out;
        void operator()(bool flag) const { *out << (flag ? "true" : "false"); }
        void operator()(std::int64_t number) const { *out << number; }
        // " (real)" tells a double apart from an integer that prints the same, such as 7 and 7.0.
        void operator()(double number) const { *out << number << " (real)"; }
        void operator()(const std::string& text) const { *out << '"' << text << '"'; }
        // Byte contents are not shown, only their count.
        void operator()(const Bytes& bytes) const { *out << "<" << bytes.size() << " bytes>"; }
        // Dates print as microseconds since the epoch, so values that differ only in sub-second
        // precision still show a difference.
        void operator()(const DefaultsValue::Date& date) const {
            *out << "date " << std::chrono::duration_cast<std::chrono::microseconds>(date.time_since_epoch()).count()
                 << " us";
        }
        void operator()(const DefaultsValue::Array& array) const {
            *out << "[";
            // Uses the comma operator to print each item followed by ", ", including after the
            // last item.
            for (const auto& item : array) PrintTo(item, out), *out << ", ";
            *out << "]";
        }
        void operator()(const DefaultsValue::Dictionary& dictionary) const {
            *out << "{";
            for (const auto& [key, item] : dictionary) *out << key << ": ", PrintTo(item, out), *out << ", ";
            *out << "}";
        }
    };
    // std::visit only compiles if Visitor handles every alternative of storage().
    std::visit(Visitor{out}, value.storage());
}

} // namespace kivo
