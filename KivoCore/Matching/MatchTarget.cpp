#include "KivoCore/Matching/MatchTarget.h"

#include "KivoCore/Matching/FuzzyMatcher.h"

namespace kivo {

MatchTarget::MatchTarget(std::string_view title)
    : scalars(FuzzyMatcher::detail::lowercasedScalars(title)), bits(FuzzyMatcher::bits(scalars)) {
    wordStart.resize(scalars.size());
    bool previousEndedWord = true;
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        if (FuzzyMatcher::detail::isSeparator(c) || c == U':') {
            previousEndedWord = true;
        } else {
            wordStart[i] = previousEndedWord ? 1 : 0;
            previousEndedWord = false;
        }
    }
}

} // namespace kivo
