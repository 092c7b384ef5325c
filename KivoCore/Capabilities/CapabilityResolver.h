#pragma once
// Turns a capability of a scriptable app plus the typed query into ready Apple-event rows
// (on, off, switch, a number, a named choice), or a row that says what to type.
#include "KivoCore/Actions/ParsedQuery.h"
#include "KivoCore/Actions/ResolvedAction.h"
#include "KivoCore/Capabilities/Capability.h"

#include <vector>

namespace kivo {

class CapabilityResolver {
public:
    CapabilityResolver() = delete;

    // Never empty. Ready-made choices appear only with `offersPresets` and no typed value.
    static std::vector<ResolvedAction> rows(const Capability& capability, const ParsedQuery& query,
                                            bool offersPresets);
};

} // namespace kivo
