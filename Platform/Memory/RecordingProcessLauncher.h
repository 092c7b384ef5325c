#pragma once
// A launcher that starts nothing: it records each start, hands out made-up process ids, and
// lets a test end a child with a chosen status or signal, or make a start fail.
#include "Platform/ProcessLauncher.h"

#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kivo {

class RecordingProcessLauncher final : public ProcessLauncher {
public:
    struct Launch {
        std::string executable;
        std::vector<std::string> arguments;
        Environment environment;  // as the child would get it
        std::optional<std::int32_t> pid;  // none when the start was made to fail
        ErrorOutput errorOutput = ErrorOutput::logged;
    };

    std::vector<Launch> launches() const;
    std::vector<std::int32_t> terminated() const;  // pids sent the terminate request
    std::vector<std::int32_t> running() const;

    // How a stand-in tool that ends at once ends, given its arguments (its output included).
    using Answer = std::function<Termination(const std::vector<std::string>& arguments)>;

    // Every later start of this executable fails this way.
    void failStarts(const std::string& executable, Failure failure);
    // Every later start of this executable ends at once with the answer, its handler called on
    // a thread of the launcher's own as a real child's would be; for callers that wait for a
    // tool's reply.
    void answer(const std::string& executable, Answer answer);

    ~RecordingProcessLauncher() override;
    // Ends a running child and calls its handler on the calling thread. False when no
    // child with this pid is running.
    bool finish(std::int32_t pid, Termination termination);

    bool terminate(std::int32_t pid) override;

protected:
    Result launch(const std::string& executable, const std::vector<std::string>& arguments,
                  const Environment& environment, ErrorOutput errorOutput,
                  TerminationHandler onTermination) override;

private:
    mutable std::mutex mutex_;
    std::vector<Launch> launches_;
    std::vector<std::int32_t> terminated_;
    std::map<std::int32_t, TerminationHandler> running_;
    std::map<std::string, Failure> failures_;
    std::map<std::string, Answer> answers_;
    // Declared last: joined first, while what the handlers may touch still exists.
    std::vector<std::jthread> answering_;
    std::int32_t nextPid_ = 1000;
};

} // namespace kivo
