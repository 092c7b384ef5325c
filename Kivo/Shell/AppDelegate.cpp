#include "Kivo/Shell/AppDelegate.h"

#include "Kivo/Launcher/IconImageProvider.h"
#include "Kivo/Launcher/LauncherPosition.h"
#include "Kivo/Shell/WelcomeFlag.h"

#include <QPointer>
#include <QQmlEngine>

namespace kivo {

AppDelegate::AppDelegate(Services services)
    : services_(std::move(services)), preferences_(services_.defaults), log_(services_.logSink),
      usage_(services_.defaults) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    if (services_.testHost) {
        guard_ = new TestHostGuard(this);
        return;
    }

    launchArguments_ = LaunchArguments(services_.arguments);
    const bool welcomeDue = WelcomeFlag::takeDue(services_.defaults, launchArguments_->welcome);

    makeLauncherModels();
    panelWindow_ = services_.makePanelWindow(launcherContent());
    panel_ = std::make_unique<LauncherPanel>(LauncherPanel::Services{
        *panelWindow_, services_.scheduler, services_.clock, services_.accessibility, services_.screens,
        services_.defaults});

    QPointer<AppDelegate> self(this);
    model_->reload([self] {
        if (!self) return;
        self->commandsLoaded_ = true;
        if (auto query = std::exchange(self->pendingQuery_, std::nullopt)) self->model_->setQuery(std::move(*query));
    });

    openingAction_ = OpeningAction::choose(welcomeDue, *launchArguments_);
    open(*openingAction_);
}

void AppDelegate::makeLauncherModels() {
    icons_ = std::make_unique<IconCache>(services_.iconProvider, services_.mainQueue);
    model_ = std::make_unique<SearchModel>(SearchModel::Services{
        .preferences = preferences_,
        .usage = usage_,
        .executor = services_.executor,
        .main = services_.mainQueue,
        .scheduler = services_.scheduler,
        .clock = services_.clock,
        .ovixLog = log_.ovix,
        .preloadIcons = [icons = icons_.get()](std::vector<Command> commands) {
            return icons->preload(std::move(commands));
        },
        .resolverContext = {},
        .assistantClient = {},
        .commandList = services_.commandList,
        .isMenuData = {},
        .runRow = {},
        .runFile = {},
        .hasAccessibilityPermission = {},
        .settingsGuide = nullptr,
    });
    rows_ = std::make_unique<ResultRowsModel>(*model_, preferences_);
    scopeState_ = std::make_unique<ScopeState>(
        *model_, ScopeState::Services{.hasAppIcon = [icons = icons_.get()] { return icons->menuIcon().has_value(); },
                                      .systemAccent = {}});
    viewState_ = std::make_unique<LauncherViewState>(*model_, preferences_, services_.mainQueue);

    QPointer<AppDelegate> self(this);
    viewState_->onRun = [self](const ResultRow& row, bool alternate) {
        if (self) self->model_->run(row, alternate);
    };
    viewState_->onClose = [self] {
        if (self) self->hideLauncher();
    };
    model_->onRun = [self] {
        if (self) self->hideLauncher();
    };
}

void AppDelegate::hideLauncher() {
    QPointer<SearchModel> model(model_.get());
    panel_->dismiss([model] {
        if (model) model->panelDidClose();
    });
}

PanelContent AppDelegate::launcherContent() {
    QPointer<AppDelegate> self(this);
    return PanelContent{
        .properties = {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(model_.get()))},
                       {QStringLiteral("rows"), QVariant::fromValue(static_cast<QObject*>(rows_.get()))},
                       {QStringLiteral("scopeState"), QVariant::fromValue(static_cast<QObject*>(scopeState_.get()))},
                       {QStringLiteral("viewState"), QVariant::fromValue(static_cast<QObject*>(viewState_.get()))}},
        .prepareEngine =
            [icons = icons_.get(), rows = rows_.get()](QQmlEngine& engine) {
                engine.addImageProvider(QString::fromLatin1(ResultRowsModel::iconProviderName),
                                        new IconImageProvider(*icons, [rows](const std::string& id) {
                                            return rows->command(id);
                                        }));
            },
        .accessibility = &services_.accessibility,
        // The content reports its first height while it loads, before there is a panel to size.
        .onHeightChange =
            [self](double height, bool animated) {
                if (self && self->panel_) self->panel_->resize(height, animated);
            },
    };
}

void AppDelegate::typeWhenLoaded(std::string query) {
    if (commandsLoaded_) {
        model_->setQuery(std::move(query));
        return;
    }
    pendingQuery_ = std::move(query);
}

void AppDelegate::open(const OpeningAction& action) {
    switch (action.kind) {
    case OpeningAction::Kind::nothing:
        return;
    // The welcome overlay ends by opening the launcher; without the overlay it opens at once.
    case OpeningAction::Kind::welcome:
    case OpeningAction::Kind::launcher:
        if (!panel_->isVisible()) model_->panelDidOpen(std::nullopt);
        showPanel(emptyLauncherHeight, true);
        if (action.query) typeWhenLoaded(*action.query);
        return;
    // The clipboard history brings its own drag handle.
    case OpeningAction::Kind::clipboard:
        showPanel(clipboardHeight, false);
        return;
    }
}

void AppDelegate::showPanel(double contentHeight, bool backgroundDragging) {
    panel_->allowsBackgroundDragging = backgroundDragging;
    if (!panel_->isVisible()) {
        const std::optional<Screen> screen = screenContaining(services_.screens.screens(), services_.mouseLocation());
        panel_->resize(contentHeight, false);
        // Without a display under the pointer the panel opens where it was last.
        if (screen) panel_->setFrameOrigin(LauncherPosition::origin(*screen, panel_->frame().size(), services_.defaults));
    }
    panel_->present();
}

} // namespace kivo
