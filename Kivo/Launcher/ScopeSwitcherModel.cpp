/*
 * Adapts the search model's scope and menu app name into properties a QML view binds to. Each read
 * builds a fresh ScopeSwitcher from four inputs: the model's current scope, the menu app name,
 * whether the app icon is known, and the accent colour. It then flattens that switcher's segments,
 * selected index or thumb colours. Writes go the other way: select() parses a raw scope string and
 * hands it to the switcher's click, which calls back into the model. One changed signal covers
 * every property, raised by the model's two signals and by an accent change.
 */
#include "Kivo/Launcher/ScopeSwitcherModel.h"

#include <QGuiApplication>
#include <QMetaEnum>
#include <QPalette>
#include <QPointer>

namespace kivo {

// The accent starts as the application palette's highlight colour until the view sets its own.
ScopeSwitcherModel::ScopeSwitcherModel(SearchModel& model, std::function<bool()> hasAppIcon, QObject* parent)
    : QObject(parent), model_(model), hasAppIcon_(std::move(hasAppIcon)),
      accent_(QGuiApplication::palette().color(QPalette::Highlight)) {
    // Both model signals map to the one changed signal, so the view re-reads every property, thumb
    // colours included, after either.
    connect(&model_, &SearchModel::scopeChanged, this, &ScopeSwitcherModel::changed);
    connect(&model_, &SearchModel::menuAppNameChanged, this, &ScopeSwitcherModel::changed);
}

ScopeSwitcher ScopeSwitcherModel::switcher() const {
    // The click callback lives on in the returned switcher, so the model is held through a
    // QPointer and the click does nothing once the model is destroyed.
    QPointer<SearchModel> model(&model_);
    // hasAppIcon_ is tested before it is called, so an empty function reads as no app icon.
    return ScopeSwitcher(model_.scope(), QString::fromStdString(model_.menuAppName()), hasAppIcon_ && hasAppIcon_(),
                         accent_, [model](KivoPreferences::Scope scope) {
                             if (model) model->selectScope(scope);
                         });
}

QVariantList ScopeSwitcherModel::segments() const {
    // The segment's icon value is turned into its enum key name, which is the string the view
    // matches.
    const QMetaEnum icons = QMetaEnum::fromType<ScopeSegment::Icon>();
    QVariantList result;
    for (const ScopeSegment& segment : switcher().segments())
        result.append(QVariantMap{{QStringLiteral("scope"), segment.scopeName()},
                                  {QStringLiteral("text"), segment.text},
                                  {QStringLiteral("icon"), QString::fromLatin1(icons.valueToKey(int(segment.icon)))},
                                  {QStringLiteral("symbol"), segment.symbol},
                                  {QStringLiteral("iconSize"), segment.iconSize},
                                  {QStringLiteral("isSelected"), segment.isSelected}});
    return result;
}

QString ScopeSwitcherModel::scopeIcon() const {
    using Scope = KivoPreferences::Scope;
    // The menus scope shows the app icon only when it is known; otherwise it falls through to
    // glyph, as does any scope but files.
    if (model_.scope() == Scope::menus && hasAppIcon_ && hasAppIcon_()) return QStringLiteral("appIcon");
    if (model_.scope() == Scope::files) return QStringLiteral("folder");
    return QStringLiteral("glyph");
}

int ScopeSwitcherModel::selectedIndex() const {
    // Builds the switcher once and returns the position of the first selected segment, or -1 when
    // none is selected.
    const auto all = switcher().segments();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].isSelected) return static_cast<int>(i);
    return -1;
}

void ScopeSwitcherModel::setAccent(const QColor& accent) {
    // An equal colour returns early, so setting the same accent raises no changed signal.
    if (accent == accent_) return;
    accent_ = accent;
    emit changed();
}

void ScopeSwitcherModel::select(const QString& scope) {
    // A raw value that names no scope yields nothing, and the click is ignored.
    if (auto chosen = fromRaw<KivoPreferences::Scope>(scope.toStdString())) switcher().click(*chosen);
}

} // namespace kivo
