/*
 * Carries out the guide's two operations as chains of GuideTask steps that share one Context,
 * holding the injected services and the highlight ring. open() runs a settings command, waits
 * until the settings program shows a loaded pane, ranks its rows against the query and rings the
 * best one. follow() runs an app's item, waits for a settings window whose sidebar has settled,
 * ranks its sections and tries the best few in turn until one shows a row. State that outlives a
 * single callback, such as a wait or a list of sections, sits in a shared_ptr captured by the
 * callbacks, so it lives as long as the chain does.
 */
#include "Kivo/Guide/AccessibilitySettingsGuide.h"

#include "KivoCore/Accessibility/SettingsRowActions.h"
#include "KivoCore/Assistant/OvixQuestions.h"
#include "Platform/CancellationError.h"

#include <algorithm>

namespace kivo {

// Held by shared_ptr, so the services and the ring stay reachable while steps queued on the
// scheduler or the main queue are pending.
struct AccessibilitySettingsGuide::Context {
    Services services;
    HighlightRing ring;
};

namespace {

using Context = AccessibilitySettingsGuide::Context;
using Services = AccessibilitySettingsGuide::Services;
using Task = std::shared_ptr<GuideTask>;
using Backend = std::shared_ptr<const AssistantClient>;
using Titles = std::vector<std::string>;
using PidSource = std::function<std::optional<std::int32_t>()>;
template <typename T>
using Then = std::function<void(T)>;

Titles titlesOf(const std::vector<Command>& commands) {
    Titles titles;
    for (const Command& command : commands) titles.push_back(command.title());
    return titles;
}

// Null for a command whose target is not a settings row; callers skip such hits.
const SettingsRowRef* rowOf(const Command& command) {
    const auto* row = command.target().getIf<Command::Target::SettingsRow>();
    return row ? &row->row : nullptr;
}

Seconds since(const Clock& clock, Clock::TimePoint start) { return Seconds(clock.now() - start); }

// The ranker is made on the calling thread and ranks on the executor; the task's stop token is
// passed in, and `atLeast` is the minimum probability handed to the ranker.
void rank(const Task& task, const Backend& backend, const OvixQuestions::Scope& scope, std::vector<Command> candidates,
          std::string query, double atLeast, Then<SemanticResult> next) {
    auto ranker = backend->makeRanker(scope, std::move(candidates));
    task->read([ranker, query = std::move(query), atLeast, stop = task->stopToken()] {
        return ranker->rank(query, atLeast, stop, {});
    }, std::move(next));
}

// The waits below poll until what they wait for has loaded; one that does not load in time ends
// the operation quietly.
struct PaneWait {
    std::shared_ptr<Context> context;
    Task task;
    // The window title before the command ran, or none when the settings program was not running;
    // comparing it with a later title shows whether the pane switched.
    std::optional<std::string> titleBefore;
    // Called on every poll, since the settings program may only start after the command has run.
    PidSource pid;
    Then<SettingsPane> next;
    Clock::TimePoint start;
    // Row titles from the previous poll, which SettingsReader::isLoaded compares with the current
    // ones; nullopt before the first read.
    std::optional<Titles> previous = {};
};

// Checks the limit, then reads the pane after pollPause; with a 5 s limit and 0.15 s pauses this
// allows about 33 polls.
void pollPane(const std::shared_ptr<PaneWait>& wait) {
    if (since(wait->context->services.clock, wait->start) >= AccessibilitySettingsGuide::waitLimit)
        return wait->task->finish();
    wait->task->after(AccessibilitySettingsGuide::pollPause, [wait] {
        const Seconds elapsed = since(wait->context->services.clock, wait->start);
        const auto id = wait->pid();
        if (!id) {
            // Treated like a poll that found no pane: the last-seen titles become an empty list.
            wait->previous = Titles{};
            return pollPane(wait);
        }
        Accessibility& ax = wait->context->services.accessibility;
        wait->task->read([&ax, id = *id] { return SettingsReader::openPane(ax, id); },
                         [wait, elapsed](const std::optional<SettingsPane>& pane) {
                             Titles titles;
                             if (pane) titles = titlesOf(pane->rows);
                             // With a pane, the title counts as changed when none was known before
                             // or it differs; without a pane, only when one was known before.
                             const bool titleChanged = pane ? (!wait->titleBefore || *wait->titleBefore != pane->title)
                                                            : wait->titleBefore.has_value();
                             // Only a pane that isLoaded accepts ends the wait; otherwise its
                             // titles become the baseline for the next poll.
                             if (pane && SettingsReader::isLoaded(titles, wait->previous, titleChanged, elapsed))
                                 return wait->next(*pane);
                             wait->previous = std::move(titles);
                             pollPane(wait);
                         });
    });
}

void waitForPane(const std::shared_ptr<Context>& context, const Task& task, std::optional<std::string> titleBefore,
                 PidSource pid, Then<SettingsPane> next) {
    // Taken before the first pause, so waitLimit covers the whole wait.
    const auto start = context->services.clock.now();
    pollPane(std::make_shared<PaneWait>(
        PaneWait{context, task, std::move(titleBefore), std::move(pid), std::move(next), start}));
}

struct SidebarWait {
    std::shared_ptr<Context> context;
    Task task;
    std::int32_t pid;
    // The app's window token before the item ran; a different token later marks a window the item
    // opened.
    std::optional<std::int64_t> tokenBefore;
    Then<SettingsSidebar> next;
    Clock::TimePoint start;
    std::optional<Titles> previous = {};
};

void pollSidebar(const std::shared_ptr<SidebarWait>& wait) {
    if (since(wait->context->services.clock, wait->start) >= AccessibilitySettingsGuide::waitLimit)
        return wait->task->finish();
    wait->task->after(AccessibilitySettingsGuide::pollPause, [wait] {
        Accessibility& ax = wait->context->services.accessibility;
        wait->task->read([&ax, pid = wait->pid] { return SettingsReader::sidebar(ax, pid); },
                         [wait](const std::optional<SettingsSidebar>& sidebar) {
                             Titles titles = sidebar ? titlesOf(sidebar->sections) : Titles{};
                             // `previous` starts as nullopt, so the first poll never accepts; a
                             // sidebar qualifies only when two polls in a row see the same section
                             // titles.
                             if (sidebar && wait->previous == titles) {
                                 // A window counts as new when no token was known before or its
                                 // token differs; isSettingsWindow weighs this together with the
                                 // title and the sections.
                                 const bool isNew = !wait->tokenBefore || sidebar->windowToken != *wait->tokenBefore;
                                 if (SettingsReader::isSettingsWindow(isNew, sidebar->title, titles))
                                     return wait->next(*sidebar);
                             }
                             wait->previous = std::move(titles);
                             pollSidebar(wait);
                         });
    });
}

void waitForSidebar(const std::shared_ptr<Context>& context, const Task& task, std::int32_t pid,
                    std::optional<std::int64_t> tokenBefore, Then<SettingsSidebar> next) {
    const auto start = context->services.clock.now();
    pollSidebar(std::make_shared<SidebarWait>(SidebarWait{context, task, pid, tokenBefore, std::move(next), start}));
}

// Waits for the pane, asks which row fits and rings it; false when no row qualified.
void showRow(const std::shared_ptr<Context>& context, const Task& task, const std::string& query,
             std::optional<std::string> titleBefore, const Backend& backend, PidSource pid, Then<bool> next) {
    waitForPane(context, task, std::move(titleBefore), pid, [=](const SettingsPane& pane) {
        // Rows are ranked in the scope of the pane's title; the best hit must then also reach
        // minimumRevealProbability.
        rank(task, backend, OvixQuestions::Scope::pane(pane.title), pane.rows, query, OvixQuestions::minimumProbability,
             [=](const SemanticResult& answer) {
                 // Only the best hit is considered; no hit, a low best hit, a best hit that is not
                 // a row, or a settings program that has gone all end with false.
                 if (answer.hits.empty()) return next(false);
                 const SemanticHit& best = answer.hits.front();
                 const SettingsRowRef* found = rowOf(best.command);
                 if (best.probability < OvixQuestions::minimumRevealProbability || !found) return next(false);
                 const SettingsRowRef row = *found;
                 // The pid is looked up again after ranking, since the settings program may have
                 // quit in the meantime.
                 const auto id = pid();
                 if (!id) return next(false);
                 // The scroll's result is ignored; after revealPause the ring is shown, and
                 // next(true) runs when the ring calls back.
                 task->read([row] { return SettingsRowActions::scrollToVisible(row); }, [=, id = *id](bool) {
                     task->after(AccessibilitySettingsGuide::revealPause,
                                 [=] { context->ring.show(task, row, id, [next] { next(true); }); });
                 });
             });
    });
}

void openPane(const std::shared_ptr<Context>& context, const Task& task, const Command& pane, const std::string& query,
              const Backend& backend) {
    const Services& services = context->services;
    // Captures a reference to the workspace; Services outlives the operation.
    PidSource pid = [&workspace = services.workspace, id = services.systemSettingsID] {
        return SettingsReader::systemSettingsPID(workspace, id);
    };
    const auto runAndShow = [=](std::optional<std::string> titleBefore) {
        context->services.run(pane);
        // Whether or not a row was shown, the operation then finishes without error.
        showRow(context, task, query, std::move(titleBefore), backend, pid, [task](bool) { task->finish(); });
    };
    // If the settings program is already running, its title is read first; otherwise titleBefore
    // is none, so any loaded pane counts as changed.
    if (const auto running = pid()) {
        Accessibility& ax = services.accessibility;
        task->read([&ax, id = *running] { return SettingsReader::windowTitle(ax, id); }, runAndShow);
    } else {
        runAndShow(std::nullopt);
    }
}

// The sections of an app's settings window to try in turn, best first.
struct SectionTries {
    std::shared_ptr<Context> context;
    Task task;
    std::int32_t pid;
    std::string query;
    Backend backend;
    // Section rows in ranking order, at most maxSectionsTried of them.
    std::vector<SettingsRowRef> sections;
};

// Tries sections[at]: selects it unless it is already selected, then looks for the row in the pane
// it shows; on a miss it moves on to at + 1.
void trySection(const std::shared_ptr<SectionTries>& tries, std::size_t at) {
    const Task& task = tries->task;
    if (at == tries->sections.size()) {
        // Every section missed: with a single section that one is already showing, so the task
        // just finishes; with more, the first and best one is selected again.
        if (tries->sections.size() <= 1) return task->finish();
        return task->read([first = tries->sections.front()] { return SettingsRowActions::select(first); },
                          [task](bool) { task->finish(); });
    }
    const SettingsRowRef section = tries->sections[at];
    const auto showSection = [tries, at](std::optional<std::string> titleBefore) {
        // The app's pid is already known, so the pane wait uses it as it is instead of looking it
        // up.
        const PidSource fixedPid = [pid = tries->pid] { return std::optional(pid); };
        showRow(tries->context, tries->task, tries->query, std::move(titleBefore), tries->backend, fixedPid,
                [tries, at](bool shown) {
                    if (shown) return tries->task->finish();
                    trySection(tries, at + 1);
                });
    };
    // An already selected section is searched as it stands, with no title to compare, so the wait
    // ends as soon as its pane is loaded.
    task->read([section] { return SettingsRowActions::isSelected(section); }, [tries, section, showSection](bool selected) {
        if (selected) return showSection(std::nullopt);
        Accessibility& ax = tries->context->services.accessibility;
        // The title is read before selecting, so the pane wait can see the selection change it.
        tries->task->read([&ax, pid = tries->pid] { return SettingsReader::windowTitle(ax, pid); },
                          [tries, section, showSection](const std::optional<std::string>& titleBefore) {
                              tries->task->read([section] { return SettingsRowActions::select(section); },
                                                [tries, showSection, titleBefore](bool selected) {
                                                    // A section that cannot be selected ends the whole
                                                    // operation; the remaining sections are not tried.
                                                    if (!selected) return tries->task->finish();
                                                    showSection(titleBefore);
                                                });
                          });
    });
}

void followItem(const std::shared_ptr<Context>& context, const Task& task, const Command& item,
                const RunningApplication& app, const std::string& query, const Backend& backend) {
    Accessibility& ax = context->services.accessibility;
    const std::int32_t pid = app.processIdentifier;
    // The token is read before the item runs, so waitForSidebar can tell the item's window from
    // one that was already open.
    task->read([&ax, pid] { return SettingsReader::windowToken(ax, pid); },
               [=](const std::optional<std::int64_t>& tokenBefore) {
        task->after(AccessibilitySettingsGuide::pressPause, [=] {
            context->services.run(item);
            waitForSidebar(context, task, pid, tokenBefore, [=](const SettingsSidebar& sidebar) {
                rank(task, backend, OvixQuestions::Scope::sections(app.localizedName), sidebar.sections, query,
                     OvixQuestions::minimumSectionProbability, [=](const SemanticResult& answer) {
                         std::vector<SettingsRowRef> sections;
                         // Looks only at the first maxSectionsTried hits and drops those that are
                         // not rows; e.g. a limit of 3 with hits row, non-row, row keeps two
                         // sections.
                         const std::size_t considered =
                             std::min<std::size_t>(answer.hits.size(), OvixQuestions::maxSectionsTried);
                         for (std::size_t at = 0; at < considered; ++at)
                             if (const SettingsRowRef* row = rowOf(answer.hits[at].command)) sections.push_back(*row);
                         // No qualifying section ends the operation quietly.
                         if (sections.empty()) return task->finish();
                         trySection(std::make_shared<SectionTries>(
                                        SectionTries{context, task, pid, query, backend, std::move(sections)}),
                                    0);
                     });
            });
        });
    });
}

// Ends an operation quietly unless the assistant or the ranking failed.
void report(const Logger& log, const std::exception_ptr& error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
    } catch (const std::exception& failure) {
        // Any std::exception, such as a failure of the assistant or the ranking, is logged with
        // its message marked private; cancellation and exceptions of other types end silently.
        log.error("No row: %{private}s", std::string(failure.what()));
    } catch (...) {
    }
}

} // namespace

AccessibilitySettingsGuide::AccessibilitySettingsGuide(Services services, HighlightRing::Services ring)
    : context_(std::make_shared<Context>(Context{std::move(services), HighlightRing(std::move(ring))})) {}

HighlightRing& AccessibilitySettingsGuide::ring() { return context_->ring; }

void AccessibilitySettingsGuide::start(const Body& body) {
    // Cancelled rather than finished: the old chain's next step sees the stop and ends, and a read
    // already running completes with its result dropped.
    if (task_) task_->cancel();
    // Hidden at once, without waiting for the old chain to notice the cancellation.
    context_->ring.hide();
    const Services& services = context_->services;
    // Each task gets its own end callback, so report() runs once per operation.
    task_ = GuideTask::make({services.scheduler, services.executor, services.mainQueue},
                            [log = services.log](std::exception_ptr error) { report(log, error); });
    // `body` runs before start returns, so capturing it by reference holds; anything it throws
    // ends the new task through run().
    task_->run([&] { body(task_); });
}

void AccessibilitySettingsGuide::open(const Command& pane, const std::string& query,
                                      std::shared_ptr<const AssistantClient> backend) {
    // openPane copies `pane` and `query` into its [=] lambdas, so the references captured here
    // only need to last until start returns.
    start([&](const Task& task) { openPane(context_, task, pane, query, backend); });
}

void AccessibilitySettingsGuide::follow(const Command& item, const RunningApplication& app, const std::string& query,
                                        std::shared_ptr<const AssistantClient> backend) {
    // followItem's [=] lambdas copy `item`, `app` and `query` in the same way.
    start([&](const Task& task) { followItem(context_, task, item, app, query, backend); });
}

} // namespace kivo
