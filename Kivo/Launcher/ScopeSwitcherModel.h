#pragma once
// The scope switcher of the launcher header as the view binds it: the three segments for the
// search model's scope and menu app, the thumb's colours for the accent the view passes in, a
// click that switches the search model to the segment's scope (re-selecting the current scope
// only ends a temporary file search), and the header's icon of the current scope.
#include "Kivo/Launcher/ScopeSwitcher.h"
#include "Kivo/Search/SearchModel.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <functional>

namespace kivo {

class ScopeSwitcherModel final : public QObject {
    Q_OBJECT
    // One map per segment, left to right: "scope" (raw value), "text", "icon" ("appIcon",
    // "symbol" or "glyph"), "symbol", "iconSize" and "isSelected".
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    // The header's scope icon: "appIcon" (the menu app's), "folder" or "glyph" (Kivo's).
    Q_PROPERTY(QString scopeIcon READ scopeIcon NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(QColor thumbStart READ thumbStart NOTIFY changed)
    Q_PROPERTY(QColor thumbEnd READ thumbEnd NOTIFY changed)
    Q_PROPERTY(QColor thumbShadow READ thumbShadow NOTIFY changed)

public:
    // `hasAppIcon` says whether the menu app's icon is known; both must outlive the switcher.
    ScopeSwitcherModel(SearchModel& model, std::function<bool()> hasAppIcon, QObject* parent = nullptr);

    ScopeSwitcher switcher() const;
    QVariantList segments() const;
    int selectedIndex() const;
    QString scopeIcon() const;
    QColor accent() const { return accent_; }
    void setAccent(const QColor& accent);
    QColor thumbStart() const { return switcher().thumbGradient().startColor; }
    QColor thumbEnd() const { return switcher().thumbGradient().endColor; }
    QColor thumbShadow() const { return switcher().thumbShadowColor(); }

    // A click on the segment of the scope with that raw value ("menus", "commands", "files").
    Q_INVOKABLE void select(const QString& scope);

signals:
    void changed();

private:
    SearchModel& model_;
    std::function<bool()> hasAppIcon_;
    QColor accent_;
};

} // namespace kivo
