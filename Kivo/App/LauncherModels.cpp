/*
 * Builds the launcher's view models over the app model's search model: result rows, scope state
 * and view state, then routes the view's actions, the scope signals and preference changes back to
 * the search model. A clipboard view is added only when both a clipboard and its preferences are
 * given. properties() hands all of them to the launcher content as one map. Every callback holds a
 * QPointer, so one that fires after this object is gone does nothing.
 */
#include "Kivo/App/LauncherModels.h"

#include "Kivo/Launcher/LauncherContent.h"

#include <QPointer>

namespace kivo {

LauncherModels::LauncherModels(Services services) : services_(std::move(services)) {
    SearchModel& search = services_.core.search();
    rows_ = std::make_unique<ResultRowsModel>(search, services_.core.preferences());
    scopeState_ = std::make_unique<ScopeState>(
        search, ScopeState::Services{.hasAppIcon = [icons = &services_.icons] { return icons->menuIcon().has_value(); },
                                     .systemAccent = {}});
    viewState_ = std::make_unique<LauncherViewState>(search, services_.core.preferences(), services_.mainQueue);

    QPointer<LauncherModels> self(this);
    viewState_->actions().onRun = [self](const ResultRow& row, bool alternate) {
        if (self) self->services_.core.search().runs().run(row, alternate);
    };
    viewState_->actions().onChooseFileFolders = [self] {
        if (self) self->services_.core.search().files().chooseFolders(std::nullopt);
    };
    viewState_->actions().onPrepareFiles = [self] {
        if (self) self->services_.core.search().files().prepare();
    };
    // Searching files with the assistant needs both an assistant and a built file index; after
    // destruction it answers false.
    viewState_->canSearchFilesWithOvix = [self] {
        return self && self->services_.core.assistant() && self->services_.core.search().files().index();
    };
    viewState_->hasAssistant = [self] { return self && self->services_.core.assistant(); };
    wireMenus();
    makeClipboardView();
}

LauncherModels::~LauncherModels() = default;

void LauncherModels::wireMenus() {
    QPointer<LauncherModels> self(this);
    SearchModel& model = services_.core.search();
    // Connected with this as context, so Qt drops the connection when this object is destroyed;
    // the QPointer check covers the rest.
    QObject::connect(&model.menus(), &MenusScope::menuAppChanged, this, [self] {
        if (!self) return;
        const SearchModel& search = self->services_.core.search();
        self->services_.icons.setMenuIcon(search.menus().menuAppIcon());
        // Both colors are passed together, so a change to either one resends the other as well.
        self->scopeState_->setAppColors(search.menus().menuAppColor(), search.files().filesAppColor());
        self->scopeState_->menuAppIconChanged();
    });
    QObject::connect(&model.files(), &FilesScope::filesAppColorChanged, this, [self] {
        if (!self) return;
        const SearchModel& search = self->services_.core.search();
        self->scopeState_->setAppColors(search.menus().menuAppColor(), search.files().filesAppColor());
    });
    viewState_->actions().onOpenMenuSettings = [self] {
        if (self) self->services_.core.search().menus().openMenuSettings();
    };
    // The observer returns early once this object is gone.
    services_.core.preferences().addObserver([self](KivoPreferences::Key key) {
        if (!self) return;
        AppModel& core = self->services_.core;
        // Hiding menu data makes the menus re-read; turning prefetch off cancels a prefetch under
        // way, while turning it on does nothing here.
        if (key == KivoPreferences::Key::hideMenuData) core.search().menus().menuReadingChanged();
        if (key == KivoPreferences::Key::prefetchMenus && !core.preferences().prefetchMenus())
            core.search().menus().cancelMenuPrefetch();
    });
}

void LauncherModels::makeClipboardView() {
    // Without both, clipboardView_ stays null and the launcher's clipboardView property is null.
    if (!services_.clipboard || !services_.clipboardPreferences) return;
    clipboardIcons_ = std::make_unique<ClipboardIcons>(services_.iconProvider);
    clipboardView_ = std::make_unique<ClipboardView>(ClipboardView::Services{
        .model = *services_.clipboard,
        .preferences = *services_.clipboardPreferences,
        .icons = *clipboardIcons_,
        .now = [&clock = services_.clock] { return clock.wallNow(); },
        .hasThumbnail = [clipboard = services_.clipboard](const Uuid& id) { return clipboard->preview().hasThumbnail(id); },
        .home = services_.home,
    });
}

QVariantMap LauncherModels::properties() const {
    QVariantMap properties = LauncherContent::properties(services_.core.search(), *rows_, *scopeState_, *viewState_);
    // The clipboard view goes in as a plain QObject pointer, which may be null.
    properties.insert(QStringLiteral("clipboardView"), QVariant::fromValue(static_cast<QObject*>(clipboardView_.get())));
    return properties;
}

} // namespace kivo
