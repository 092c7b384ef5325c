#pragma once
// The capsule of filter buttons in the clipboard history's header: one button per filter, the
// chosen one showing its title. It holds no choice of its own: it shows the filter it is given
// and reports clicks, also on the filter already chosen.
#include "KivoClipboard/ClipboardFilter.h"

#include <QObject>
#include <QVariantList>
#include <array>
#include <functional>
#include <string_view>

namespace kivo {

class ClipboardFilterSwitcher final : public QObject {
    Q_OBJECT
    // One map per button, in order: "filter" (its index), "symbol", "title". Fixed, so the view
    // keeps its buttons and springs them from one selection to the next.
    Q_PROPERTY(QVariantList buttons READ buttons CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY filterChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)

public:
    struct Button {
        ClipboardFilter filter;
        std::string_view symbol;
        // The filter's raw value.
        std::string_view title;
    };

    using Table = std::array<Button, allClipboardFilters.size()>;
    static const Table& table();
    // The button's symbol, one per filter.
    static std::string_view symbol(ClipboardFilter filter);

    explicit ClipboardFilterSwitcher(QObject* parent = nullptr);

    ClipboardFilter filter() const { return filter_; }
    void setFilter(ClipboardFilter filter);

    QVariantList buttons() const;
    int selectedIndex() const;
    QString accessibleName() const { return QStringLiteral("Clipboard filter"); }

    // A click on the button at `index`.
    Q_INVOKABLE void select(int index);

    std::function<void(ClipboardFilter)> onSelect = [](ClipboardFilter) {};

signals:
    void filterChanged();

private:
    ClipboardFilter filter_ = ClipboardFilter::all;
};

} // namespace kivo
