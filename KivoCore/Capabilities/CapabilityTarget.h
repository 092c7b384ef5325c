#pragma once
// The match data of one capability command, prepared when the index is built: its name as a
// target, the length of its app name and the words of its choices. Scores a CapabilityQuery so
// that naming the capability is a strong match that still ranks below any title prefix.
#include "KivoCore/Capabilities/Capability.h"
#include "KivoCore/Capabilities/CapabilityQuery.h"
#include "KivoCore/Matching/MatchTarget.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kivo {

struct CapabilityTarget {
    MatchTarget term;           // the capability's name alone, without container or app
    std::size_t appLength = 0;  // scalars of the app name in the matcher's query form
    // Every word of every enumerator name; empty unless the value is an enumeration.
    std::set<std::string, std::less<>> choiceWords;

    CapabilityTarget(MatchTarget term, std::size_t appLength, std::set<std::string, std::less<>> choiceWords);
    explicit CapabilityTarget(const Capability& capability);

    // `title` is the target of the command's title. Allocation-free for any realistic query, because
    // the index calls it for every capability command on every keystroke.
    std::optional<int> score(const CapabilityQuery& query, const MatchTarget& title) const;

    friend bool operator==(const CapabilityTarget&, const CapabilityTarget&) = default;

private:
    std::optional<int> candidateScore(std::u32string_view candidate, const MatchTarget& title) const;
};

} // namespace kivo
