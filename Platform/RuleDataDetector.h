#pragma once
// Our own data detector: regular-expression rules for English-style dates and times, phone numbers
// and street addresses. Stateless and cheap to share; the patterns are compiled once.
#include "Platform/DataDetector.h"

namespace kivo {

class RuleDataDetector : public DataDetector {
public:
    std::optional<DataDetectorMatch> firstMatch(std::string_view utf8) const override;
};

} // namespace kivo
