#pragma once
// Turns a built-in action and the typed values of a query into the rows that run it: one per
// reading of the values, or a prompt for a value, or a refusal that states the allowed range.
#include "KivoCore/Actions/ActionDefinition.h"
#include "KivoCore/Actions/ParsedQuery.h"
#include "KivoCore/Actions/ResolvedAction.h"
#include "KivoCore/Actions/ResolverContext.h"

#include <chrono>
#include <string>
#include <vector>

namespace kivo {

class InvocationResolver {
public:
    InvocationResolver() = delete;

    // Pure: everything time-dependent comes from `context`. Capabilities go to the capability
    // resolver unchanged.
    static std::vector<ResolvedAction> resolve(const ActionDefinition& definition, const ParsedQuery& query,
                                               bool offersPresets, const ResolverContext& context);

    // A time of day in the context's locale and time zone, with " tomorrow" when it falls on
    // another day than `context.now`, such as "5:00 PM tomorrow".
    static std::string clock(std::chrono::system_clock::time_point date, const ResolverContext& context);
};

} // namespace kivo
