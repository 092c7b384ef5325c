/*
 * Hashes a search site by folding every field in declaration order, the same fields its equality
 * compares.
 */
#include "KivoCore/Commands/SearchSite.h"

#include "Platform/Hash.h"

std::size_t std::hash<kivo::SearchSite>::operator()(const kivo::SearchSite& site) const {
    std::size_t seed = 0;
    kivo::hashAppend(seed, site.id);
    kivo::hashAppend(seed, site.name);
    kivo::hashAppend(seed, site.bangs);
    kivo::hashAppend(seed, site.hint);
    kivo::hashAppend(seed, site.templateAddress);
    kivo::hashAppend(seed, site.home);
    return seed;
}
