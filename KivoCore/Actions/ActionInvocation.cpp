/*
 * Hashes an invocation and its keep-awake end, with one appendCase overload per case. Each
 * overload appends every field of its case, so equal values hash alike. hashCase serves both
 * variants.
 */
#include "KivoCore/Actions/ActionInvocation.h"

#include "Platform/Hash.h"

namespace kivo {

namespace {

using Invocation = ActionInvocation;

void appendCase(std::size_t& seed, const Invocation::End::After& c) { hashAppend(seed, c.seconds); }
void appendCase(std::size_t& seed, const Invocation::End::At& c) {
    // A time point is hashed by its tick count since the epoch, which is equal for equal time
    // points.
    hashAppend(seed, c.date.time_since_epoch().count());
}
void appendCase(std::size_t& seed, const Invocation::KeepAwake& c) {
    hashAppend(seed, c.scope);
    hashAppend(seed, c.end);
}
void appendCase(std::size_t& seed, const Invocation::SetVolume& c) {
    hashAppend(seed, c.channel);
    hashAppend(seed, c.percent);
}
void appendCase(std::size_t& seed, const Invocation::Screenshot& c) {
    hashAppend(seed, c.mode);
    hashAppend(seed, c.destination);
    hashAppend(seed, c.delaySeconds);
}
void appendCase(std::size_t& seed, const Invocation::AppleEvent& c) { hashAppend(seed, c.call); }

template <typename Variant>
std::size_t hashCase(const Variant& value) {
    // The generic lambda lets overload resolution pick the appendCase that matches whichever case
    // the variant holds.
    return hashVariant(value, [](std::size_t& seed, const auto& c) { appendCase(seed, c); });
}

} // namespace

std::size_t ActionInvocation::End::hash() const { return hashCase(value_); }
std::size_t ActionInvocation::hash() const { return hashCase(value_); }

} // namespace kivo
