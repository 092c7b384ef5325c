/*
 * Hashes an action definition with one appendCase overload per case, passed to hashVariant. Each
 * overload appends every field of its case, so definitions that are equal under the defaulted
 * equality hash alike.
 */
#include "KivoCore/Actions/ActionDefinition.h"

#include "Platform/Hash.h"

namespace kivo {

namespace {

void appendCase(std::size_t& seed, const ActionDefinition::KeepAwake& c) { hashAppend(seed, c.scope); }
void appendCase(std::size_t& seed, const ActionDefinition::SetVolume& c) { hashAppend(seed, c.channel); }
void appendCase(std::size_t& seed, const ActionDefinition::Screenshot& c) {
    hashAppend(seed, c.mode);
    hashAppend(seed, c.destination);
}
void appendCase(std::size_t& seed, const ActionDefinition::Capability& c) { hashAppend(seed, c.capability); }

} // namespace

std::size_t ActionDefinition::hash() const {
    return hashVariant(value_, [](std::size_t& seed, const auto& c) { appendCase(seed, c); });
}

} // namespace kivo
