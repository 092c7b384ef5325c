#pragma once
// The models the panel's QML reads over the search model and the clipboard history: the result
// rows, the scope's look, the launcher's view state and the history's view, wired to the search
// model and to one another. What they ask of the app's windows is the delegate's to wire.
// Main thread only; made at the launch and kept until the panel's window is gone.
#include "Kivo/App/AppModel.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/ClipboardView/ClipboardIcons.h"
#include "Kivo/ClipboardView/ClipboardView.h"
#include "Kivo/Icons/IconCache.h"
#include "Kivo/Launcher/LauncherViewState.h"
#include "Kivo/Launcher/ScopeState.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "Platform/Clock.h"
#include "Platform/Qt/IconProvider.h"

#include <QObject>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class LauncherModels final : public QObject {
public:
    struct Services {
        AppModel& core;
        IconCache& icons;
        IconProvider& iconProvider;
        MainQueue& mainQueue;
        const Clock& clock;
        // The history and its preferences; none of either leaves the history's view out.
        ClipboardModel* clipboard = nullptr;
        ClipboardPreferences* clipboardPreferences = nullptr;
        // The home folder, written as "~" in the history's file origins.
        std::optional<std::string> home = std::nullopt;
    };

    explicit LauncherModels(Services services);
    ~LauncherModels() override;

    ResultRowsModel& rows() const { return *rows_; }
    ScopeState& scopeState() const { return *scopeState_; }
    LauncherViewState& viewState() const { return *viewState_; }
    // None without a clipboard history.
    ClipboardView* clipboardView() const { return clipboardView_.get(); }
    ClipboardIcons* clipboardIcons() const { return clipboardIcons_.get(); }

    // The launcher's QML properties, with the history's view as "clipboardView".
    QVariantMap properties() const;

private:
    void wireMenus();
    void makeClipboardView();

    Services services_;
    std::unique_ptr<ResultRowsModel> rows_;
    std::unique_ptr<ScopeState> scopeState_;
    std::unique_ptr<LauncherViewState> viewState_;
    std::unique_ptr<ClipboardIcons> clipboardIcons_;
    std::unique_ptr<ClipboardView> clipboardView_;
};

} // namespace kivo
