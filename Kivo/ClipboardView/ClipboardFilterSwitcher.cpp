/*
 * Exposes the fixed filter buttons to QML. `buttons` lists each filter's index, symbol and title.
 * `selectedIndex` follows the filter set from outside. `select` passes clicks by index to
 * `onSelect` without changing the filter itself, so the owner must call `setFilter`.
 */
#include "Kivo/ClipboardView/ClipboardFilterSwitcher.h"

#include <QVariantMap>

namespace kivo {

std::string_view ClipboardFilterSwitcher::symbol(ClipboardFilter filter) {
    switch (filter) {
    case ClipboardFilter::all: return "list.bullet";
    case ClipboardFilter::text: return "text.alignleft";
    case ClipboardFilter::image: return "photo";
    case ClipboardFilter::file: return "doc";
    case ClipboardFilter::link: return "link";
    case ClipboardFilter::pinned: return "pin";
    }
    return {};
}

const ClipboardFilterSwitcher::Table& ClipboardFilterSwitcher::table() {
    // Built once, on the first call, from allClipboardFilters, so a button's index is its filter's
    // position in that array. The "filter" value in `buttons` and the index `select` receives both
    // depend on this.
    static const Table buttons = [] {
        Table made{};
        for (std::size_t i = 0; i < made.size(); ++i) {
            const ClipboardFilter filter = allClipboardFilters[i];
            made[i] = {filter, symbol(filter), rawValue(filter)};
        }
        return made;
    }();
    return buttons;
}

ClipboardFilterSwitcher::ClipboardFilterSwitcher(QObject* parent) : QObject(parent) {}

void ClipboardFilterSwitcher::setFilter(ClipboardFilter filter) {
    // An unchanged filter emits nothing, so `selectedIndex` is not re-read without cause.
    if (filter_ == filter) return;
    filter_ = filter;
    emit filterChanged();
}

QVariantList ClipboardFilterSwitcher::buttons() const {
    QVariantList list;
    for (std::size_t index = 0; index < table().size(); ++index) {
        const Button& button = table()[index];
        list.append(QVariantMap{
            {QStringLiteral("filter"), static_cast<int>(index)},
            {QStringLiteral("symbol"), QString::fromUtf8(button.symbol.data(), qsizetype(button.symbol.size()))},
            {QStringLiteral("title"), QString::fromUtf8(button.title.data(), qsizetype(button.title.size()))},
        });
    }
    return list;
}

int ClipboardFilterSwitcher::selectedIndex() const {
    for (std::size_t index = 0; index < table().size(); ++index)
        if (table()[index].filter == filter_) return static_cast<int>(index);
    return -1;
}

void ClipboardFilterSwitcher::select(int index) {
    // Out-of-range indices from QML are dropped. A click on the filter already chosen still
    // reaches `onSelect`.
    if (index < 0 || index >= static_cast<int>(table().size())) return;
    onSelect(table()[static_cast<std::size_t>(index)].filter);
}

} // namespace kivo
