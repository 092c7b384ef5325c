#pragma once
// The assistant service as the launcher holds it: it makes the rankers that ask about one list
// of candidates. Absent when no service is configured.
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Assistant/SemanticRanker.h"
#include "KivoCore/Commands/Command.h"

#include <memory>
#include <vector>

namespace kivo {

class AssistantClient {
public:
    virtual ~AssistantClient() = default;

    // A ranker over `candidates`, in their order, asked within `scope`. Throws an Error when no
    // ranker can be made.
    virtual std::shared_ptr<const SemanticRanker> makeRanker(const OvixQuestions::Scope& scope,
                                                            std::vector<Command> candidates) const = 0;
};

} // namespace kivo
