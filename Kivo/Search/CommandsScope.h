#pragma once
// The System scope of the search model: the list of apps, settings and system actions, rebuilt
// off the main thread when its folders change, with the assistant's ranker over it and the
// rows' icons warmed once it is installed. The model owns one.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Search/SearchHost.h"
#include "Kivo/Search/SearchSource.h"
#include "KivoCore/Commands/CommandIndex.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

namespace kivo {

class CommandsScope final : public QObject {
    Q_OBJECT

public:
    using ListBuilder = std::function<CommandIndex()>;

    struct Services {
        Executor& executor;
        MainQueue& main;
        ListBuilder commandList;
        // Warms the icons of the rows; none: icons are not warmed.
        std::function<TaskHandle(std::vector<Command>)> preloadIcons;
    };

    CommandsScope(SearchHost& host, Services services, QObject* parent = nullptr);

    const SearchSource& source() const { return source_; }
    qint64 commandCount() const { return commandCount_; }

    // Rebuilds the list from `build`, run off the main thread; only the newest build is
    // installed. `done` runs on the main thread once the build is installed or dropped.
    void refresh(ListBuilder build, std::function<void()> done = {});
    void refresh() { refresh(services_.commandList); }
    // Lets the assistant's ranker of the installed list get ready off the main thread.
    void warmUp() const;

signals:
    void commandCountChanged();

private:
    void install(std::int64_t generation, std::shared_ptr<const CommandIndex> index);

    SearchHost& host_;
    Services services_;
    SearchSource source_;
    qint64 commandCount_ = 0;
    std::int64_t generation_ = 0;
    TaskHandle iconTask_;
};

} // namespace kivo
