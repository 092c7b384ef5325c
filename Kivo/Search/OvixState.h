#pragma once
// What the assistant did for the launcher's current query, shown beside the rows. Deliberately
// without equality: every write is news to the views.
#include "KivoCore/Assistant/SemanticResult.h"

#include <string>
#include <string_view>
#include <variant>

namespace kivo {

class OvixState {
public:
    struct Off {
        std::string reason;  // why the assistant cannot be asked in this scope
    };
    struct Answered {
        SemanticResult result;
        bool cached = false;  // taken from the answer cache without a request
    };
    struct Failed {
        std::string message;
    };
    struct Idle {};     // not asked for this query
    struct Waiting {};  // a request is pending, or only a partial answer arrived
    using Value = std::variant<Off, Answered, Failed, Idle, Waiting>;

    static OvixState off(std::string reason) { return OvixState(Off{std::move(reason)}); }
    static OvixState answered(SemanticResult result, bool cached) {
        return OvixState(Answered{std::move(result), cached});
    }
    static OvixState failed(std::string message) { return OvixState(Failed{std::move(message)}); }
    static OvixState idle() { return OvixState(Idle{}); }
    static OvixState waiting() { return OvixState(Waiting{}); }

    const Value& value() const { return value_; }
    template <typename T>
    const T* getIf() const { return std::get_if<T>(&value_); }

    // For the views: "off", "answered", "failed", "idle" or "waiting".
    std::string_view kind() const;
    // The off reason or the failure message; empty for the other cases.
    std::string text() const;

private:
    explicit OvixState(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace kivo
