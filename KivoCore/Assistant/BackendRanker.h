#pragma once
// Ranks one fixed list of candidates through the assistant client: the list is cut into chunks
// of at most 254, every chunk is asked at once on its own thread (only the first asks for a web
// search), and the answers are combined. The first chunk to fail stops the others.
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Assistant/SemanticRanker.h"

#include <memory>
#include <vector>

namespace kivo {

class BackendClient;

class BackendRanker final : public SemanticRanker {
public:
    BackendRanker(std::shared_ptr<const BackendClient> client, OvixQuestions::Scope scope,
                  const std::vector<Command>& candidates);

    void warmUp(std::stop_token stop) const override;
    // Command ranking has no intermediate answers: `onPartial` is never called.
    SemanticResult rank(const std::string& query, double minimumProbability, std::stop_token stop,
                        const PartialHandler& onPartial) const override;

    const std::vector<std::vector<Command>>& requests() const { return requests_; }

private:
    Part ask(std::size_t chunk, const std::string& query, const std::vector<std::string>& words, double atLeast,
             std::stop_token stop) const;

    std::shared_ptr<const BackendClient> client_;
    OvixQuestions::Scope scope_;
    std::vector<std::vector<Command>> requests_;
};

} // namespace kivo
