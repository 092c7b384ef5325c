#pragma once
// Asks the assistant which of one fixed list of candidate commands match a typed query. A ranker
// never changes once made, so one ranker may be asked from several threads at once; its calls
// block and belong on worker threads.
#include "KivoCore/Assistant/SemanticResult.h"

#include <functional>
#include <stop_token>
#include <string>

namespace kivo {

class SemanticRanker {
public:
    // Receives intermediate answers on the thread that called rank(), before rank() returns.
    using PartialHandler = std::function<void(const SemanticResult&)>;

    virtual ~SemanticRanker() = default;

    // Asks the service to get ready for questions; reports no failure.
    virtual void warmUp(std::stop_token stop) const = 0;

    // The hits of at least `minimumProbability`, best first, in a result whose `query` is the text
    // asked. Throws BackendError when the service fails and CancellationError once `stop` is
    // requested. An empty handler is allowed.
    virtual SemanticResult rank(const std::string& query, double minimumProbability, std::stop_token stop,
                                const PartialHandler& onPartial) const = 0;
};

} // namespace kivo
