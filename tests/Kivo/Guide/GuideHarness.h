#pragma once
// Virtual time for the settings guide and the highlight ring: a manual clock whose scheduler
// runs the background reads and main-thread hops of each callback before the clock moves on,
// apps held in memory, a ring window that records what it was told, and a scripted assistant.
#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Guide/HighlightRing.h"
#include "KivoCore/Assistant/AssistantClient.h"
#include "KivoCore/Assistant/BackendError.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryAccessibility.h"
#include "Platform/Memory/MemoryScreens.h"
#include "Platform/Memory/MemoryWorkspace.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivo::testing {

class FakeRingWindow final : public RingWindow {
public:
    struct State {
        std::vector<Rect> frames;
        int fronts = 0;
        int outs = 0;
        bool visible = false;
    };
    explicit FakeRingWindow(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void setFrame(const Rect& frame) override { state_->frames.push_back(frame); }
    void orderFront() override {
        ++state_->fronts;
        state_->visible = true;
    }
    void orderOut() override {
        ++state_->outs;
        state_->visible = false;
    }

private:
    std::shared_ptr<State> state_;
};

// Ranks by title: each candidate whose title has a probability gets it, best first, unless
// `answer` is set, which then decides the hits from the candidates.
class TitleRanker final : public SemanticRanker {
public:
    std::map<std::string, double> probabilities;
    std::function<std::vector<SemanticHit>(const std::vector<Command>&)> answer;
    std::optional<std::string> failure;  // a BackendError code
    std::vector<Command> candidates;

    void warmUp(std::stop_token) const override {}
    SemanticResult rank(const std::string& query, double minimumProbability, std::stop_token,
                        const PartialHandler&) const override {
        if (failure) throw BackendError(*failure);
        std::vector<SemanticHit> hits;
        if (answer) hits = answer(candidates);
        else
            for (const Command& command : candidates)
                if (const auto found = probabilities.find(command.title());
                    found != probabilities.end() && found->second >= minimumProbability)
                    hits.push_back({command, found->second});
        std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.probability > b.probability; });
        return SemanticResult{query, hits, 0, {}, 0, std::nullopt};
    }
};

class ScriptedAssistant final : public AssistantClient {
public:
    struct Asked {
        OvixQuestions::Scope scope;
        std::vector<std::string> titles;
        Clock::TimePoint at;
    };
    explicit ScriptedAssistant(const Clock& clock) : clock_(clock) {}

    // The ranker for each scope kind: rows of a pane, or sections of a sidebar.
    std::shared_ptr<TitleRanker> rows = std::make_shared<TitleRanker>();
    std::shared_ptr<TitleRanker> sections = std::make_shared<TitleRanker>();
    mutable std::vector<Asked> asked;

    std::shared_ptr<const SemanticRanker> makeRanker(const OvixQuestions::Scope& scope,
                                                    std::vector<Command> candidates) const override {
        std::vector<std::string> titles;
        for (const auto& command : candidates) titles.push_back(command.title());
        asked.push_back({scope, titles, clock_.now()});
        const bool isPane = std::holds_alternative<OvixQuestions::Scope::Pane>(scope.value());
        auto made = std::make_shared<TitleRanker>(isPane ? *rows : *sections);
        made->candidates = std::move(candidates);
        return made;
    }

private:
    const Clock& clock_;
};

class VirtualTime {
public:
    // Schedules on the manual scheduler, and settles after every callback.
    class SettlingScheduler final : public Scheduler {
    public:
        explicit SettlingScheduler(VirtualTime& time) : time_(time) {}
        Token schedule(Seconds delay, Callback callback) override {
            return time_.manual.schedule(delay, [this, callback = std::move(callback)] {
                callback();
                time_.settle();
            });
        }
        bool cancel(Token token) override { return time_.manual.cancel(token); }

    private:
        VirtualTime& time_;
    };

    void settle() {
        while (executor.runAll() + main.drain() > 0) {}
    }
    void advance(Seconds by) {
        settle();
        manual.advance(by);
        settle();
    }
    Seconds elapsed(Clock::TimePoint since) const { return Seconds(clock.now() - since); }

    ManualClock clock;
    ManualScheduler manual{clock};
    SettlingScheduler scheduler{*this};
    ManualExecutor executor;
    ManualMainQueue main;
};

} // namespace kivo::testing
