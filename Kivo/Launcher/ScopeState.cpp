/*
 * Derives the scope's look from the search model's current scope, the menu app's name and icon,
 * and the colours given to setAppColors, computing each property on read from a freshly built
 * ScopeSwitcher. Scope, app-name and colour changes emit changed; a handler on changed compares
 * the segments with their selection cleared and emits segmentsChanged only when they differ.
 */
#include "Kivo/Launcher/ScopeState.h"

#include "Kivo/Launcher/ScopeLooks.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace kivo {

ScopeState::ScopeState(SearchModel& model, Services services, QObject* parent)
    : QObject(parent), model_(model), services_(std::move(services)) {
    // A caller may pass an empty function despite the header's default, so both services are
    // filled here; later code calls them unchecked.
    if (!services_.hasAppIcon) services_.hasAppIcon = [] { return false; };
    if (!services_.systemAccent)
        services_.systemAccent = [] { return QGuiApplication::palette().color(QPalette::Highlight); };
    connect(&model_, &SearchModel::scopeChanged, this, &ScopeState::changed);
    connect(&model_.menus(), &MenusScope::menuAppNameChanged, this, &ScopeState::changed);
    const auto unselected = [this] {
        auto segments = switcher().segments();
        for (ScopeSegment& segment : segments) segment.isSelected = false;
        return segments;
    };
    // Seeding with the current segments keeps the first changed from emitting segmentsChanged when
    // only the selection moved.
    givenSegments_ = unselected();
    connect(this, &ScopeState::changed, this, [this, unselected] {
        auto segments = unselected();
        if (segments == givenSegments_) return;
        givenSegments_ = std::move(segments);
        emit segmentsChanged();
    });
}

void ScopeState::setAppColors(std::optional<QColor> menuAppColor, std::optional<QColor> filesAppColor) {
    // Only a real change of either colour emits changed.
    if (menuAppColor == menuAppColor_ && filesAppColor == filesAppColor_) return;
    menuAppColor_ = std::move(menuAppColor);
    filesAppColor_ = std::move(filesAppColor);
    emit changed();
}

void ScopeState::menuAppIconChanged() {
    // The number in the source URL goes up, so .../menu-app/3 becomes .../menu-app/4 and the views
    // load the new app's image anew.
    ++appIconRevision_;
    emit appIconChanged();
}

QString ScopeState::appIconSource() const {
    return QStringLiteral("image://kivoicon/menu-app/%1").arg(appIconRevision_);
}

QColor ScopeState::accent() const {
    switch (ScopeLook::of(model_.scope()).accent) {
    // Without a colour from the app, the desktop accent is used.
    case ScopeLook::Accent::menuApp: return menuAppColor_.value_or(services_.systemAccent());
    case ScopeLook::Accent::kivo: return Design::macColor();
    case ScopeLook::Accent::fileManager: return filesAppColor_.value_or(services_.systemAccent());
    }
    return services_.systemAccent();
}

QColor ScopeState::glowColor() const {
    return ScopeLook::of(model_.scope()).accent == ScopeLook::Accent::kivo ? Design::macHighlight() : accent();
}

ScopeState::HeaderIcon ScopeState::scopeIcon() const {
    const ScopeLook& look = ScopeLook::of(model_.scope());
    if (look.showsMenuApp && services_.hasAppIcon()) return HeaderIcon::AppIcon;
    return look.headerIcon == ScopeLook::HeaderIcon::folder ? HeaderIcon::Folder : HeaderIcon::Glyph;
}

ScopeSwitcher ScopeState::switcher() const {
    // The guarded pointer makes a click that outlives the model do nothing.
    QPointer<SearchModel> model(&model_);
    return ScopeSwitcher(model_.scope(), QString::fromStdString(model_.menus().menuAppName()), services_.hasAppIcon(),
                         accent(), [model](Scope scope) {
                             if (model) model->scopes().select(scope);
                         });
}

QVariantList ScopeState::segments() const {
    QVariantList result;
    for (const ScopeSegment& segment : switcher().segments())
        result.append(QVariantMap{{QStringLiteral("scope"), segment.scopeName()},
                                  {QStringLiteral("text"), segment.text},
                                  {QStringLiteral("icon"), static_cast<int>(segment.icon)},
                                  {QStringLiteral("symbol"), segment.symbol},
                                  {QStringLiteral("iconSize"), segment.iconSize},
                                  {QStringLiteral("isSelected"), segment.isSelected}});
    return result;
}

int ScopeState::selectedIndex() const {
    const auto all = switcher().segments();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].isSelected) return static_cast<int>(i);
    // -1 only when the model's scope has no segment.
    return -1;
}

void ScopeState::select(const QString& scope) {
    // An unknown raw value is ignored; a known one takes the same click path as the view's
    // segments.
    if (auto chosen = fromRaw<Scope>(scope.toStdString())) switcher().click(*chosen);
}

} // namespace kivo
