#include "KivoCore/Matching/MatchTarget.h"

#include "KivoCore/Matching/FuzzyMatcher.h"

namespace kivo {

MatchTarget::MatchTarget(std::string_view title)
    : scalars(FuzzyMatcher::detail::lowercasedScalars(title)), bits(FuzzyMatcher::bits(scalars)) {
    wordStart.resize(scalars.size());
    // The colon ends a word like the separators do, so one test covers both.
    bool previousEndedWord = true;
    std::uint8_t* flags = wordStart.data();
    for (char32_t c : scalars) {
        const bool endsWord = FuzzyMatcher::detail::isSkippable(c);
        *flags++ = previousEndedWord && !endsWord;
        previousEndedWord = endsWord;
    }
}

} // namespace kivo
