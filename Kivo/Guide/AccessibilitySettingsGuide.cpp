#include "Kivo/Guide/AccessibilitySettingsGuide.h"

#include "KivoCore/Accessibility/SettingsRowActions.h"
#include "KivoCore/Assistant/OvixQuestions.h"

#include <algorithm>

namespace kivo {

struct AccessibilitySettingsGuide::Context {
    Services services;
    HighlightRing ring;
};

namespace {

using Context = AccessibilitySettingsGuide::Context;
using Services = AccessibilitySettingsGuide::Services;
using Titles = std::vector<std::string>;
using PidSource = std::function<std::optional<std::int32_t>()>;

// A window, sidebar or pane that did not become ready in time; ends the operation silently.
struct NotLoaded {};

Titles titlesOf(const std::vector<Command>& commands) {
    Titles titles;
    for (const Command& command : commands) titles.push_back(command.title());
    return titles;
}

const SettingsRowRef* rowOf(const Command& command) {
    const auto* row = command.target().getIf<Command::Target::SettingsRow>();
    return row ? &row->row : nullptr;
}

Seconds since(const Clock& clock, Clock::TimePoint start) { return Seconds(clock.now() - start); }

Async<SemanticResult> rank(AsyncTask& task, std::shared_ptr<const AssistantClient> backend, OvixQuestions::Scope scope,
                           std::vector<Command> candidates, std::string query, double atLeast) {
    auto ranker = backend->makeRanker(scope, std::move(candidates));
    const std::string asked = query;
    const double least = atLeast;
    auto ranking = task.detached([ranker, asked, least, stop = task.stopToken()] {
        return ranker->rank(asked, least, stop, {});
    });
    co_return co_await ranking;
}

Async<SettingsPane> waitForPane(std::shared_ptr<Context> context, AsyncTask& task, std::optional<std::string> titleBefore,
                                PidSource pid) {
    const Clock& clock = context->services.clock;
    Accessibility& ax = context->services.accessibility;
    const auto start = clock.now();
    std::optional<Titles> previous;
    while (true) {
        if (since(clock, start) >= AccessibilitySettingsGuide::waitLimit) throw NotLoaded();
        co_await task.sleep(AccessibilitySettingsGuide::pollPause);
        const Seconds elapsed = since(clock, start);
        Titles titles;
        if (const auto id = pid()) {
            auto reading = task.detached([&ax, id = *id] { return SettingsReader::openPane(ax, id); });
            const auto pane = co_await reading;
            if (pane) titles = titlesOf(pane->rows);
            const bool titleChanged = pane ? (!titleBefore || *titleBefore != pane->title) : titleBefore.has_value();
            if (pane && SettingsReader::isLoaded(titles, previous, titleChanged, elapsed)) co_return *pane;
        }
        previous = std::move(titles);
    }
}

Async<SettingsSidebar> waitForSidebar(std::shared_ptr<Context> context, AsyncTask& task, std::int32_t app,
                                      std::optional<std::int64_t> tokenBefore) {
    const std::int32_t pid = app;
    const Clock& clock = context->services.clock;
    Accessibility& ax = context->services.accessibility;
    const auto start = clock.now();
    std::optional<Titles> previous;
    while (true) {
        if (since(clock, start) >= AccessibilitySettingsGuide::waitLimit) throw NotLoaded();
        co_await task.sleep(AccessibilitySettingsGuide::pollPause);
        auto reading = task.detached([&ax, pid] { return SettingsReader::sidebar(ax, pid); });
        const auto sidebar = co_await reading;
        Titles titles = sidebar ? titlesOf(sidebar->sections) : Titles{};
        if (sidebar && previous == titles) {
            const bool isNew = !tokenBefore || sidebar->windowToken != *tokenBefore;
            if (SettingsReader::isSettingsWindow(isNew, sidebar->title, titles)) co_return *sidebar;
        }
        previous = std::move(titles);
    }
}

// Waits for the pane, asks which row fits and rings it; false when no row qualified.
Async<bool> showRow(std::shared_ptr<Context> context, AsyncTask& task, std::string query,
                    std::optional<std::string> titleBefore, std::shared_ptr<const AssistantClient> backend, PidSource pid) {
    auto waiting = waitForPane(context, task, titleBefore, pid);
    const SettingsPane pane = co_await waiting;
    auto ranking = rank(task, backend, OvixQuestions::Scope::pane(pane.title), pane.rows, query,
                        OvixQuestions::minimumProbability);
    const SemanticResult answer = co_await ranking;
    if (answer.hits.empty()) co_return false;
    const SemanticHit& best = answer.hits.front();
    const SettingsRowRef* found = rowOf(best.command);
    if (best.probability < OvixQuestions::minimumRevealProbability || !found) co_return false;
    const SettingsRowRef row = *found;
    const auto id = pid();
    if (!id) co_return false;
    auto scrolling = task.detached([row] { SettingsRowActions::scrollToVisible(row); });
    co_await scrolling;
    co_await task.sleep(AccessibilitySettingsGuide::revealPause);
    auto ringing = context->ring.show(task, row, *id);
    co_await ringing;
    co_return true;
}

Async<void> openPane(std::shared_ptr<Context> context, AsyncTask& task, Command pane, std::string query,
                     std::shared_ptr<const AssistantClient> backend) {
    const Services& services = context->services;
    PidSource pid = [&workspace = services.workspace, id = services.systemSettingsID] {
        return SettingsReader::systemSettingsPID(workspace, id);
    };
    std::optional<std::string> titleBefore;
    if (const auto running = pid()) {
        Accessibility& ax = services.accessibility;
        auto reading = task.detached([&ax, id = *running] { return SettingsReader::windowTitle(ax, id); });
        titleBefore = co_await reading;
    }
    services.run(pane);
    auto showing = showRow(context, task, query, titleBefore, backend, pid);
    co_await showing;
}

Async<void> followItem(std::shared_ptr<Context> context, AsyncTask& task, Command item, RunningApplication app,
                       std::string query, std::shared_ptr<const AssistantClient> backend) {
    const Services& services = context->services;
    Accessibility& ax = services.accessibility;
    const std::int32_t pid = app.processIdentifier;
    auto reading = task.detached([&ax, pid] { return SettingsReader::windowToken(ax, pid); });
    const auto tokenBefore = co_await reading;
    co_await task.sleep(AccessibilitySettingsGuide::pressPause);
    services.run(item);
    auto waiting = waitForSidebar(context, task, pid, tokenBefore);
    const SettingsSidebar sidebar = co_await waiting;

    auto ranking = rank(task, backend, OvixQuestions::Scope::sections(app.localizedName), sidebar.sections, query,
                        OvixQuestions::minimumSectionProbability);
    const SemanticResult answer = co_await ranking;
    const PidSource fixedPid = [pid] { return std::optional(pid); };
    std::vector<SettingsRowRef> sections;
    const std::size_t considered = std::min<std::size_t>(answer.hits.size(), OvixQuestions::maxSectionsTried);
    for (std::size_t at = 0; at < considered; ++at)
        if (const SettingsRowRef* row = rowOf(answer.hits[at].command)) sections.push_back(*row);
    if (sections.empty()) co_return;

    for (const SettingsRowRef& section : sections) {
        auto checking = task.detached([section] { return SettingsRowActions::isSelected(section); });
        const bool selected = co_await checking;
        std::optional<std::string> titleBefore;
        if (!selected) {
            auto titleReading = task.detached([&ax, pid] { return SettingsReader::windowTitle(ax, pid); });
            titleBefore = co_await titleReading;
            auto selecting = task.detached([section] { return SettingsRowActions::select(section); });
            if (!co_await selecting) co_return;
        }
        auto showing = showRow(context, task, query, titleBefore, backend, fixedPid);
        if (co_await showing) co_return;
    }
    if (sections.size() > 1) {
        auto reselecting = task.detached([first = sections.front()] { SettingsRowActions::select(first); });
        co_await reselecting;
    }
}

// Runs one operation and ends it quietly unless the assistant or the ranking failed.
Async<void> guarded(Async<void> operation, Logger log) {
    try {
        co_await operation;
    } catch (const CancellationError&) {
    } catch (const NotLoaded&) {
    } catch (const std::exception& error) {
        log.error("No row: %{private}s", std::string(error.what()));
    }
}

} // namespace

AccessibilitySettingsGuide::AccessibilitySettingsGuide(Services services, HighlightRing::Services ring)
    : context_(std::make_shared<Context>(Context{std::move(services), HighlightRing(std::move(ring))})) {}

HighlightRing& AccessibilitySettingsGuide::ring() { return context_->ring; }

void AccessibilitySettingsGuide::start(AsyncTask::Body body) {
    if (task_) task_->cancel();
    context_->ring.hide();
    const Services& services = context_->services;
    task_ = AsyncTask::start({services.scheduler, services.executor, services.mainQueue},
                             [body = std::move(body), log = services.log](AsyncTask& task) {
                                 return guarded(body(task), log);
                             });
}

void AccessibilitySettingsGuide::open(const Command& pane, const std::string& query,
                                      std::shared_ptr<const AssistantClient> backend) {
    start([context = context_, pane, query, backend](AsyncTask& task) {
        return openPane(context, task, pane, query, backend);
    });
}

void AccessibilitySettingsGuide::follow(const Command& item, const RunningApplication& app, const std::string& query,
                                        std::shared_ptr<const AssistantClient> backend) {
    start([context = context_, item, app, query, backend](AsyncTask& task) {
        return followItem(context, task, item, app, query, backend);
    });
}

} // namespace kivo
