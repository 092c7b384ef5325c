#include "Kivo/ClipboardView/ClipboardFilterSwitcher.h"

#include <QVariantMap>

namespace kivo {

const std::array<ClipboardFilterSwitcher::Button, 6>& ClipboardFilterSwitcher::table() {
    static const std::array<Button, 6> buttons{{
        {ClipboardFilter::all, "list.bullet", rawValue(ClipboardFilter::all)},
        {ClipboardFilter::text, "text.alignleft", rawValue(ClipboardFilter::text)},
        {ClipboardFilter::image, "photo", rawValue(ClipboardFilter::image)},
        {ClipboardFilter::file, "doc", rawValue(ClipboardFilter::file)},
        {ClipboardFilter::link, "link", rawValue(ClipboardFilter::link)},
        {ClipboardFilter::pinned, "pin", rawValue(ClipboardFilter::pinned)},
    }};
    return buttons;
}

ClipboardFilterSwitcher::ClipboardFilterSwitcher(QObject* parent) : QObject(parent) {}

void ClipboardFilterSwitcher::setFilter(ClipboardFilter filter) {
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
    if (index < 0 || index >= static_cast<int>(table().size())) return;
    onSelect(table()[static_cast<std::size_t>(index)].filter);
}

} // namespace kivo
