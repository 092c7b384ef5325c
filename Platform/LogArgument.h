#pragma once
// One argument of a log message: a text (for %s) or an integer (for %d). Only lives for the
// duration of the logging call, so texts are viewed, not copied.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace kivo {

enum class LogArgumentKind { text, integer };

template <typename T>
concept LogText = std::is_convertible_v<const T&, std::string_view>;

template <typename T>
concept LogInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

class LogArgument {
public:
    template <LogText T>
    LogArgument(const T& text) : value_(std::string_view(text)) {}
    LogArgument(const char* text) : value_(std::string_view(text ? text : "(null)")) {}
    template <LogInteger T>
    LogArgument(T number) {
        if constexpr (std::is_signed_v<T>) value_ = static_cast<std::int64_t>(number);
        else value_ = static_cast<std::uint64_t>(number);
    }

    template <typename T>
    static consteval LogArgumentKind kindOf() {
        using Plain = std::remove_cvref_t<T>;
        static_assert(LogText<Plain> || LogInteger<Plain>, "a log argument is a text or an integer");
        return LogInteger<Plain> ? LogArgumentKind::integer : LogArgumentKind::text;
    }

    // The argument as written out when it is shown.
    std::string rendered() const;

private:
    std::variant<std::string_view, std::int64_t, std::uint64_t> value_;
};

inline std::string LogArgument::rendered() const {
    if (const auto* text = std::get_if<std::string_view>(&value_)) return std::string(*text);
    if (const auto* number = std::get_if<std::int64_t>(&value_)) return std::to_string(*number);
    return std::to_string(std::get<std::uint64_t>(value_));
}

} // namespace kivo
