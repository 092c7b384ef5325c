#pragma once
// One value of the user defaults or of a bundle's information dictionary: the property-list
// types (boolean, integer, real, string, data, date, array, dictionary), nested freely.
#include "Platform/Bytes.h"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kivo {

class DefaultsValue {
public:
    using Date = std::chrono::system_clock::time_point;
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;
    using Storage = std::variant<bool, std::int64_t, double, std::string, Bytes, Date, Array, Dictionary>;

    DefaultsValue() : value_(false) {}
    DefaultsValue(bool value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    DefaultsValue(T value) : value_(static_cast<std::int64_t>(value)) {}
    DefaultsValue(double value) : value_(value) {}
    // Without these a string literal would pick the bool constructor.
    DefaultsValue(const char* value) : value_(std::string(value)) {}
    DefaultsValue(std::string_view value) : value_(std::string(value)) {}
    DefaultsValue(std::string value) : value_(std::move(value)) {}
    DefaultsValue(Bytes value) : value_(std::move(value)) {}
    DefaultsValue(Date value) : value_(value) {}
    DefaultsValue(Array value) : value_(std::move(value)) {}
    DefaultsValue(Dictionary value) : value_(std::move(value)) {}

    // The held value when it is of type T, else null.
    template <typename T>
    const T* as() const { return std::get_if<T>(&value_); }
    const Storage& storage() const { return value_; }

    friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;

private:
    Storage value_;
};

} // namespace kivo
