#include "Kivo/ClipboardView/ClipboardView.h"


namespace kivo {

// The field's keys acting on the history controller.
class ClipboardView::ModelTarget final : public ClipboardFieldKeys::Target {
public:
    ModelTarget(ClipboardModel& model, std::function<void()> close) : model_(model), close_(std::move(close)) {}

    bool isRenaming() const override { return model_.isRenaming(); }
    void commitRename() override { model_.commitRename(); }
    void cancelRename() override { model_.cancelRename(); }
    void primary() override { model_.primary(); }
    void move(int step, bool extending) override { model_.move(step, extending); }
    std::optional<Uuid> focusedID() const override { return model_.focusedID(); }
    void select(const Uuid& id, bool extending, bool range) override { model_.select(id, extending, range); }
    bool canPreviewWithSpace() const override { return model_.canPreviewWithSpace(); }
    void toggleQuickLook() override { model_.quickLook().toggle(); }
    bool hasCleanPreview() const override { return model_.cleanPreview().has_value(); }
    void dismissCleanPreview() override { model_.dismissCleanPreview(); }
    bool hasSelection() const override { return !model_.selection().empty(); }
    void clearSelection() override { model_.clearSelection(); }
    bool hasQuery() const override { return !model_.query().empty(); }
    void clearQuery() override { model_.setQuery(""); }
    void close() override { close_(); }

private:
    ClipboardModel& model_;
    std::function<void()> close_;
};

ClipboardView::ClipboardView(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), keyTarget_(std::move(services_.keyTarget)) {
    if (!keyTarget_) keyTarget_ = std::make_unique<ModelTarget>(services_.model, [this] { onClose(); });
    ClipboardModel& model = services_.model;
    switcher_.setFilter(model.filter());
    switcher_.onSelect = [this](ClipboardFilter filter) {
        services_.model.setFilter(filter);
        emit focusRequested();
    };

    const auto state = [this] { emit stateChanged(); };
    const auto field = [this] { emit fieldTextChanged(); };
    for (auto signal : {&ClipboardModel::isReadyChanged, &ClipboardModel::totalCountChanged,
                        &ClipboardModel::entriesChanged, &ClipboardModel::isSearchingChanged,
                        &ClipboardModel::isRenamingChanged, &ClipboardModel::statusChanged,
                        &ClipboardModel::startErrorChanged, &ClipboardModel::queryChanged,
                        &ClipboardModel::filterChanged})
        connect(&model, signal, this, state);
    connect(&services_.preferences, &ClipboardPreferences::isEnabledChanged, this, state);
    for (auto signal : {&ClipboardModel::queryChanged, &ClipboardModel::renameTitleChanged,
                        &ClipboardModel::isRenamingChanged})
        connect(&model, signal, this, field);
    connect(&model, &ClipboardModel::filterChanged, this, [this] { switcher_.setFilter(services_.model.filter()); });
    connect(&model, &ClipboardModel::focusTokenChanged, this, [this] { emit focusRequested(); });
    connect(&model, &ClipboardModel::isBusyChanged, this, &ClipboardView::isBusyChanged);
    connect(&model, &ClipboardModel::isRenamingChanged, this, &ClipboardView::isRenamingChanged);

    list_ = std::make_unique<ClipboardViewList>(services_, this);
    connect(list_.get(), &ClipboardViewList::focusRequested, this, &ClipboardView::focusRequested);
    panes_ = std::make_unique<ClipboardViewPanes>(services_, this);
}

ClipboardView::~ClipboardView() = default;

ClipboardFrame::State ClipboardView::frameState() const {
    const ClipboardModel& model = services_.model;
    return {.isReady = model.isReady(),
            .isEnabled = services_.preferences.isEnabled(),
            .totalCount = model.totalCount(),
            .hasEntries = !model.entries().empty(),
            .isSearching = model.isSearching(),
            .isRenaming = model.isRenaming()};
}

ClipboardFrame::EmptyState ClipboardView::emptyState() const {
    const ClipboardModel& model = services_.model;
    if (content() == ClipboardFrame::Content::loading) return ClipboardFrame::loading(model.status(), model.startError());
    return ClipboardFrame::emptyList(model.query(), model.filter());
}

bool ClipboardView::offersSettings() const {
    return content() == ClipboardFrame::Content::loading && services_.model.startError().has_value();
}

ClipboardFrameShows::Content ClipboardView::shownContent() const {
    using Shows = ClipboardFrameShows::Content;
    switch (content()) {
    case ClipboardFrame::Content::loading: return Shows::Loading;
    case ClipboardFrame::Content::onboarding: return Shows::Onboarding;
    case ClipboardFrame::Content::emptyList: return Shows::EmptyList;
    case ClipboardFrame::Content::searching: return Shows::Searching;
    case ClipboardFrame::Content::history: return Shows::History;
    }
    return Shows::Loading;
}

ClipboardFrameShows::Trailing ClipboardView::shownTrailing() const {
    using Shows = ClipboardFrameShows::Trailing;
    switch (trailing()) {
    case ClipboardFrame::Trailing::renameBadge: return Shows::RenameBadge;
    case ClipboardFrame::Trailing::none: return Shows::NoTrailing;
    case ClipboardFrame::Trailing::filterSwitcher: return Shows::FilterSwitcher;
    }
    return Shows::NoTrailing;
}

QString ClipboardView::prompt() const {
    const std::string_view prompt = ClipboardFrame::prompt(services_.model.isRenaming());
    return QString::fromUtf8(prompt.data(), qsizetype(prompt.size()));
}

QString ClipboardView::fieldText() const {
    const ClipboardModel& model = services_.model;
    return QString::fromStdString(model.isRenaming() ? model.renameTitle() : model.query());
}

void ClipboardView::setFieldText(const QString& text) {
    ClipboardModel& model = services_.model;
    if (model.isRenaming())
        model.setRenameTitle(text.toStdString());
    else
        model.setQuery(text.toStdString());
}

bool ClipboardView::handleFieldKey(const KeyEvent& event) { return ClipboardFieldKeys::handle(event, *keyTarget_); }

bool ClipboardView::fieldKey(int key, int modifiers, const QString& text, bool isAutoRepeat) {
    return handleFieldKey(KeyEvent::fromQt(key, Qt::KeyboardModifiers(modifiers), text, isAutoRepeat));
}

void ClipboardView::turnOn() { services_.preferences.setEnabled(true); }

void ClipboardView::openSettings() { services_.model.onSettings(); }

} // namespace kivo
