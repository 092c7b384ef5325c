#pragma once
// The match data of one capability command, prepared when the index is built: its name as a
// target, the length of its app name and the words of its choices. Scores a CapabilityQuery so
// that naming the capability is a strong match that still ranks below any title prefix.
#include "KivoCore/Capabilities/Capability.h"
#include "KivoCore/Capabilities/CapabilityQuery.h"
#include "KivoCore/Matching/MatchTarget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct CapabilityTarget {
    using ChoiceWords = std::set<std::string, std::less<>>;

    MatchTarget term;           // the capability's name alone, without container or app
    std::size_t appLength = 0;  // scalars of the app name in the matcher's query form
    // Every word of every enumerator name; empty unless the value is an enumeration.
    ChoiceWords choiceWords;

    CapabilityTarget(MatchTarget term, std::size_t appLength, ChoiceWords choiceWords);
    explicit CapabilityTarget(const Capability& capability);

    // `title` is the target of the command's title.
    std::optional<int> score(const CapabilityQuery& query, const MatchTarget& title) const;

    // The best score of a match through the capability's name; more needs a reading longer than
    // the app's name that matches from the start of the title.
    static constexpr int bestNameScore = 805;

    // Readings of a variant shorter than this are too vague to name a capability once choice words
    // are gone; the whole query is read at any length.
    static constexpr std::size_t minimumFormLength = 3;

    // One reading of the query in the matcher's query form, with its letter mask.
    struct Form {
        std::u32string text;
        std::uint64_t bits = 0;
    };
    // The readings a target with these choice words is scored on. They depend only on the query and
    // the choice words, so the index makes them once per search for each distinct set of choices.
    static std::vector<Form> forms(const CapabilityQuery& query, const ChoiceWords& choiceWords);
    // The letter mask of every scalar a reading of `query` can begin with, whatever the choice
    // words: a capability whose words begin with none of them cannot match.
    static std::uint64_t leadingBits(const CapabilityQuery& query);
    // The same rule as the member, on readings made by `forms` and on targets kept elsewhere.
    // Never allocates, since the index calls it for every capability command on every keystroke.
    static std::optional<int> score(std::span<const Form> forms, MatchTargetView title, MatchTargetView term,
                                    std::size_t appLength);
    static ChoiceWords choiceWordsOf(const Capability& capability);

    friend bool operator==(const CapabilityTarget&, const CapabilityTarget&) = default;
};

} // namespace kivo
