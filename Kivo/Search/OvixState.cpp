/*
 * Gives OvixState its view name and text.
 */
#include "Kivo/Search/OvixState.h"

namespace kivo {

std::string_view OvixState::kind() const {
    // The names follow the order of Value's alternatives, because index() picks one.
    static constexpr std::string_view names[] = {"off", "answered", "failed", "idle", "waiting"};
    return names[value_.index()];
}

std::string OvixState::text() const {
    if (const auto* off = getIf<Off>()) return off->reason;
    if (const auto* failed = getIf<Failed>()) return failed->message;
    return {};
}

} // namespace kivo
