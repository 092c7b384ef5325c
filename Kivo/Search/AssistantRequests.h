#pragma once
// The search model's questions to the assistant: the client they go to, the cached and stale
// answers shown at once, the debounced request off the main thread, its partial answers and its
// failure. Every answer that comes back is checked against the query, the scope and the request
// still current. The model owns one and hands it each query that deserves a question.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Search/SearchHost.h"
#include "KivoCore/Assistant/AnswerCache.h"
#include "KivoCore/Assistant/AssistantClient.h"
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Assistant/SemanticRanker.h"
#include "KivoCore/Assistant/SemanticResult.h"
#include "Platform/Logger.h"
#include "Platform/Scheduler.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <exception>
#include <string>
#include <string_view>

namespace kivo {

class AssistantRequests {
public:
    using PartialHandler = SemanticRanker::PartialHandler;
    using RankCallback = SearchHost::RankCallback;

    struct Services {
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
        Logger log;  // failures
    };

    // What the failed state says when the request timed out, or found no way to the service.
    static constexpr std::string_view noAnswerText = "Ovix did not answer in time.";
    static constexpr std::string_view unreachableText = "Ovix could not be reached.";

    AssistantRequests(SearchHost& host, Services services);
    AssistantRequests(const AssistantRequests&) = delete;
    AssistantRequests& operator=(const AssistantRequests&) = delete;

    // The client of the last reload; none without one.
    const std::shared_ptr<const AssistantClient>& client() const { return client_; }
    void setClient(std::shared_ptr<const AssistantClient> client) { client_ = std::move(client); }
    // The answers already given, by question and scope.
    AnswerCache& answers() { return answers_; }

    // Shows the local rows with the assistant's state for `text`: off without `rank`, idle when
    // the text asks nothing, a cached answer, or waiting (with the stale answer) while a request
    // goes out after `debounce`. `keepsRowsOnFailure` leaves the rows as they are when it fails.
    void ask(const std::string& text, RankCallback rank, const std::string& offReason, Seconds debounce,
             bool keepsRowsOnFailure);
    // Drops the pending request; its answer, if it still comes, is not shown.
    void cancel();

private:
    struct Task {
        std::stop_source stop{std::nostopstate};
        Scheduler::Token timer;
        TaskHandle work;
    };

    void send(std::stop_source stop, const std::string& text, RankCallback rank, const OvixQuestions::Scope& scope,
              bool keepsRowsOnFailure);
    void finish(const SemanticResult& result, const OvixQuestions::Scope& scope);
    void fail(const std::string& message, bool keepsRowsOnFailure);
    // The error's description as the user reads it beside the rows.
    static std::string failureText(const std::exception& error);
    void applyPartial(const SemanticResult& partial, const std::string& text, const OvixQuestions::Scope& scope,
                      std::stop_token stop);

    SearchHost& host_;
    Services services_;
    std::shared_ptr<const AssistantClient> client_;
    AnswerCache answers_;
    Task task_;
    // Replies posted after the requests are gone find this expired.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace kivo
