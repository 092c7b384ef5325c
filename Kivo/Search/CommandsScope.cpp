/*
 * Keeps the commands scope's search source. refresh builds a new command index on the executor and
 * posts it back to the main queue. There install replaces the source only if no later refresh has
 * started since, re-runs the query when the commands scope is shown, and restarts icon preloading.
 * warmUp readies the installed source's ranker at utility priority.
 */
#include "Kivo/Search/CommandsScope.h"

#include "Kivo/Search/AssistantRequests.h"

#include <QPointer>

namespace kivo {

CommandsScope::CommandsScope(SearchHost& host, Services services, QObject* parent)
    : QObject(parent),
      host_(host),
      services_(std::move(services)),
      source_{std::make_shared<const CommandIndex>(), nullptr, std::string(SearchSource::loadingCommands)} {
    // Without a list builder, the argument-free refresh installs an empty index.
    if (!services_.commandList) services_.commandList = [] { return CommandIndex(); };
}

void CommandsScope::refresh(ListBuilder build, std::function<void()> done) {
    const std::int64_t generation = ++generation_;
    QPointer<CommandsScope> self(this);
    MainQueue& main = services_.main;
    services_.executor.run(TaskPriority::userInitiated, [build = std::move(build), done = std::move(done), self,
                                                         generation, &main](std::stop_token) {
        auto index = std::make_shared<const CommandIndex>(build());
        main.post([self, generation, index = std::move(index), done] {
            if (!self) return;
            self->install(generation, index);
            // done also runs when install drops a stale build, but not when the scope is gone.
            if (done) done();
        });
    });
}

void CommandsScope::install(std::int64_t generation, std::shared_ptr<const CommandIndex> index) {
    // Two builds may overlap; only the one started last may install its list.
    if (generation != generation_) return;
    std::vector<Command> commands = index->commands();
    if (const auto count = static_cast<qint64>(commands.size()); count != commandCount_) {
        commandCount_ = count;
        emit commandCountChanged();
    }
    // Old assistant answers refer to the previous list, so they are cleared before the new source
    // replaces it.
    host_.questions().answers().removeAll();
    source_ = host_.makeSource(OvixQuestions::Scope::commands(), std::move(index));
    if (host_.scope() == SearchHost::Scope::commands) host_.setQuery(host_.query());
    iconTask_.cancel();
    if (services_.preloadIcons) iconTask_ = services_.preloadIcons(std::move(commands));
}

void CommandsScope::warmUp() const {
    if (!source_.ranker) return;
    services_.executor.run(TaskPriority::utility,
                           [ranker = source_.ranker](std::stop_token stop) { ranker->warmUp(stop); });
}

} // namespace kivo
