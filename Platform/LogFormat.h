#pragma once
// A log format string, checked against its arguments when the program is compiled.
// Specifiers: %s, %d and %u, optionally marked %{public}… or %{private}…, with l/ll/z/h/hh before
// d or u, and %% for a percent sign. As on the platform this stands in for, a plain %s is private
// and a plain %d is public; a private argument is written as "<private>".
#include "Platform/LogArgument.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kivo {

struct LogSpecifier {
    enum class Privacy { unmarked, visible, hidden };
    Privacy privacy = Privacy::unmarked;
    LogArgumentKind kind = LogArgumentKind::text;  // meaningless for "%%"
    bool percent = false;                          // "%%"
    std::size_t length = 0;                        // characters after the '%'

    constexpr bool shown() const {
        if (privacy == Privacy::unmarked) return kind == LogArgumentKind::integer;
        return privacy == Privacy::visible;
    }

    // Parses the specifier that follows a '%'; nothing when it is malformed or unsupported.
    static constexpr std::optional<LogSpecifier> parse(std::string_view rest) {
        LogSpecifier specifier;
        std::size_t at = 0;
        auto take = [&](std::string_view word) {
            if (rest.substr(at, word.size()) != word) return false;
            at += word.size();
            return true;
        };
        if (take("%")) {
            specifier.percent = true;
        } else {
            if (take("{public}")) specifier.privacy = Privacy::visible;
            else if (take("{private}")) specifier.privacy = Privacy::hidden;
            bool sized = take("ll") || take("l") || take("hh") || take("h") || take("z");
            if (take("d") || take("u")) specifier.kind = LogArgumentKind::integer;
            else if (!sized && take("s")) specifier.kind = LogArgumentKind::text;
            else return std::nullopt;
        }
        specifier.length = at;
        return specifier;
    }
};

// True when every specifier is well formed and takes an argument of the given kind, in order.
constexpr bool logFormatMatches(std::string_view format, std::span<const LogArgumentKind> kinds) {
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') continue;
        std::optional<LogSpecifier> specifier = LogSpecifier::parse(format.substr(at + 1));
        if (!specifier) return false;
        at += specifier->length;
        if (specifier->percent) continue;
        if (next == kinds.size() || kinds[next] != specifier->kind) return false;
        ++next;
    }
    return next == kinds.size();
}

// The message with its arguments in place and the private ones hidden. Expects a format that
// logFormatMatches; a malformed specifier is copied as it stands.
std::string renderLogMessage(std::string_view format, std::span<const LogArgument> arguments);

// Deliberately neither constexpr nor defined: reaching it while compiling reports the mismatch.
void logFormatDoesNotMatchItsArguments();

template <typename... Args>
class BasicLogFormat {
public:
    template <typename T>
        requires std::is_convertible_v<const T&, std::string_view>
    consteval BasicLogFormat(const T& text) : text_(text) {
        constexpr std::array<LogArgumentKind, sizeof...(Args)> kinds{LogArgument::kindOf<Args>()...};
        if (!logFormatMatches(text_, kinds)) logFormatDoesNotMatchItsArguments();
    }
    constexpr std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

template <typename... Args>
using LogFormat = BasicLogFormat<std::type_identity_t<Args>...>;

} // namespace kivo
