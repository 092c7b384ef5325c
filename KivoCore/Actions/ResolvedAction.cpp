/*
 * Hashes a resolved action from its invocation, detail and key, the three fields its defaulted
 * equality compares.
 */
#include "KivoCore/Actions/ResolvedAction.h"

#include "Platform/Hash.h"

std::size_t std::hash<kivo::ResolvedAction>::operator()(const kivo::ResolvedAction& action) const {
    std::size_t seed = 0;
    kivo::hashAppend(seed, action.invocation);
    kivo::hashAppend(seed, action.detail);
    kivo::hashAppend(seed, action.key);
    return seed;
}
