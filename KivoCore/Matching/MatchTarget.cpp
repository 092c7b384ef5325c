#include "KivoCore/Matching/MatchTarget.h"

namespace kivo {

std::u32string MatchTarget::scalars() const {
    const MatchTargetView view = *this;
    std::u32string out;
    for (std::size_t i = 0; i < view.length; ++i) out.push_back(view.scalar(i));
    return out;
}

std::vector<std::uint8_t> MatchTarget::wordStart() const {
    const MatchTargetView view = *this;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < view.length; ++i) out.push_back(view.startsWord(i) ? 1 : 0);
    return out;
}

} // namespace kivo
