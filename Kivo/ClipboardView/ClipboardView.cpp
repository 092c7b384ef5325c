/*
 * Adapts the history controller to the QML panel. The view turns many model and preference signals
 * into a few notifications, and it answers the frame's questions (content, empty state, notice,
 * prompt) by passing the model's current values to ClipboardFrame. It routes the search field's
 * text and keys either to the rename or to the query. It also owns the list and panes views, which
 * are built on the same services.
 */
#include "Kivo/ClipboardView/ClipboardView.h"

namespace kivo {

// The field's keys acting on the history controller.
class ClipboardView::ModelTarget final : public ClipboardFieldKeys::Target {
public:
    // The default key target: each key action reads or changes one part of the controller, and
    // close goes to the callback.
    ModelTarget(ClipboardModel& model, std::function<void()> close) : model_(model), close_(std::move(close)) {}

    bool isRenaming() const override { return model_.renaming().isRenaming(); }
    void commitRename() override { model_.renaming().commit(); }
    void cancelRename() override { model_.renaming().cancel(); }
    void primary() override { model_.uses().primary(); }
    void move(int step, bool extending) override { model_.moves().move(step, extending); }
    std::optional<Uuid> focusedID() const override { return model_.selecting().focusedID(); }
    void select(const Uuid& id, bool extending, bool range) override { model_.moves().select(id, extending, range); }
    bool canPreviewWithSpace() const override { return model_.keys().canPreviewWithSpace(); }
    void toggleQuickLook() override { model_.quickLook().toggle(); }
    bool hasCleanPreview() const override { return model_.uses().cleanPreview().has_value(); }
    void dismissCleanPreview() override { model_.uses().dismissCleanPreview(); }
    bool hasSelection() const override { return !model_.selecting().ids().empty(); }
    void clearSelection() override { model_.moves().clearSelection(); }
    bool hasQuery() const override { return !model_.list().query().empty(); }
    void clearQuery() override { model_.list().setQuery(""); }
    void close() override { close_(); }

private:
    ClipboardModel& model_;
    std::function<void()> close_;
};

ClipboardView::ClipboardView(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), keyTarget_(std::move(services_.keyTarget)) {
    // Without a key target in the services, keys act on the model; this target captures this and
    // is owned by the view.
    if (!keyTarget_) keyTarget_ = std::make_unique<ModelTarget>(services_.model, [this] { onClose(); });
    ClipboardModel& model = services_.model;
    // The switcher starts at the model's filter and is kept in step by the filterChanged
    // connection below.
    switcher_.setFilter(model.list().filter());
    // Choosing a filter changes the model's filter and then asks for focus.
    switcher_.onSelect = [this](ClipboardFilter filter) {
        services_.model.list().setFilter(filter);
        emit focusRequested();
    };

    // Every change that the frame's properties read goes through one stateChanged, so QML re-reads
    // them together; fieldTextChanged covers only the field's text.
    const auto state = [this] { emit stateChanged(); };
    const auto field = [this] { emit fieldTextChanged(); };
    const ClipboardModelList& listed = model.list();
    const ClipboardModelRename& renaming = model.renaming();
    connect(&model.recording(), &ClipboardModelRecording::isReadyChanged, this, state);
    connect(&model.usage(), &ClipboardModelUsage::totalCountChanged, this, state);
    for (auto signal : {&ClipboardModelList::entriesChanged, &ClipboardModelList::isSearchingChanged})
        connect(&listed, signal, this, state);
    connect(&renaming, &ClipboardModelRename::isRenamingChanged, this, state);
    connect(&model, &ClipboardModel::statusChanged, this, state);
    connect(&model.recording(), &ClipboardModelRecording::startErrorChanged, this, state);
    connect(&model.recording(), &ClipboardModelRecording::noticeChanged, this, state);
    connect(&model.recording(), &ClipboardModelRecording::recordingOffChanged, this, state);
    connect(&services_.preferences, &ClipboardPreferences::hasChosenRecordingChanged, this, state);
    for (auto signal : {&ClipboardModelList::queryChanged, &ClipboardModelList::filterChanged})
        connect(&listed, signal, this, state);
    connect(&services_.preferences, &ClipboardPreferences::isEnabledChanged, this, state);
    connect(&listed, &ClipboardModelList::queryChanged, this, field);
    // isRenamingChanged reaches both notifications, because renaming switches the field from the
    // query to the title.
    for (auto signal : {&ClipboardModelRename::titleChanged, &ClipboardModelRename::isRenamingChanged})
        connect(&renaming, signal, this, field);
    connect(&listed, &ClipboardModelList::filterChanged, this,
            [this] { switcher_.setFilter(services_.model.list().filter()); });
    // A new focus token from the model also asks for focus.
    connect(&model, &ClipboardModel::focusTokenChanged, this, [this] { emit focusRequested(); });
    connect(&model, &ClipboardModel::isBusyChanged, this, &ClipboardView::isBusyChanged);
    connect(&renaming, &ClipboardModelRename::isRenamingChanged, this, &ClipboardView::isRenamingChanged);

    list_ = std::make_unique<ClipboardViewList>(services_, this);
    // The list's own focus requests pass through this view's signal.
    connect(list_.get(), &ClipboardViewList::focusRequested, this, &ClipboardView::focusRequested);
    panes_ = std::make_unique<ClipboardViewPanes>(services_, this);
}

ClipboardView::~ClipboardView() = default;

// Each field here has a change signal connected to stateChanged in the constructor; a field added
// without one would leave QML showing a stale frame.
ClipboardFrame::State ClipboardView::frameState() const {
    const ClipboardModel& model = services_.model;
    return {.isReady = model.recording().isReady(),
            .isEnabled = services_.preferences.isEnabled(),
            .totalCount = model.usage().totalCount(),
            .hasEntries = !model.list().entries().empty(),
            .isSearching = model.list().isSearching(),
            .isRenaming = model.renaming().isRenaming(),
            .notice = model.recording().notice(),
            .status = model.status(),
            .recordingOff = model.recording().recordingOff(),
            .hasChosenRecording = services_.preferences.hasChosenRecording()};
}

ClipboardFrame::EmptyState ClipboardView::emptyState() const {
    const ClipboardModel& model = services_.model;
    // While loading, the empty state reports the status and any start error; otherwise it depends
    // on the query and the filter.
    if (content() == ClipboardFrame::Content::loading) return ClipboardFrame::loading(model.status(), model.recording().startError());
    return ClipboardFrame::emptyList(model.list().query(), model.list().filter());
}

bool ClipboardView::offersSettings() const {
    // Settings are offered only while the content is loading and recording reports a start error.
    return content() == ClipboardFrame::Content::loading && services_.model.recording().startError().has_value();
}

QString ClipboardView::noticeText() const {
    // With no notice, the text and symbol are empty and the flags are false.
    const auto shown = notice();
    return shown ? QString::fromStdString(shown->text) : QString();
}

QString ClipboardView::noticeSymbol() const {
    const auto shown = notice();
    return shown ? QString::fromStdString(shown->symbol) : QString();
}

bool ClipboardView::noticeOffersTurnOn() const {
    const auto shown = notice();
    return shown && shown->offersTurnOn;
}

bool ClipboardView::noticeWarns() const {
    const auto shown = notice();
    return shown && ClipboardFrame::warns(*shown);
}

ClipboardFrameShows::Content ClipboardView::shownContent() const {
    using Shows = ClipboardFrameShows::Content;
    // Maps the frame's content onto the enum QML reads; a value outside the cases falls back to
    // Loading.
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
    // The same mapping for the trailing item, falling back to NoTrailing.
    switch (trailing()) {
    case ClipboardFrame::Trailing::renameBadge: return Shows::RenameBadge;
    case ClipboardFrame::Trailing::none: return Shows::NoTrailing;
    case ClipboardFrame::Trailing::filterSwitcher: return Shows::FilterSwitcher;
    }
    return Shows::NoTrailing;
}

QString ClipboardView::prompt() const {
    const std::string_view prompt = ClipboardFrame::prompt(services_.model.renaming().isRenaming());
    return QString::fromUtf8(prompt.data(), qsizetype(prompt.size()));
}

QString ClipboardView::fieldText() const {
    const ClipboardModel& model = services_.model;
    // The field shows the typed title while renaming and the query otherwise; setFieldText writes
    // to the same side, so typing during a rename never changes the search.
    return QString::fromStdString(model.renaming().isRenaming() ? model.renaming().title() : model.list().query());
}

void ClipboardView::setFieldText(const QString& text) {
    ClipboardModel& model = services_.model;
    if (model.renaming().isRenaming())
        model.renaming().setTitle(text.toStdString());
    else
        model.list().setQuery(text.toStdString());
}

bool ClipboardView::handleFieldKey(const KeyEvent& event) { return ClipboardFieldKeys::handle(event, *keyTarget_); }

// QML passes the key, its modifier flags and text as plain values; the result is
// ClipboardFieldKeys' answer for the built event.
bool ClipboardView::fieldKey(int key, int modifiers, const QString& text, bool isAutoRepeat) {
    return handleFieldKey(KeyEvent::fromQt(key, Qt::KeyboardModifiers(modifiers), text, isAutoRepeat));
}

// Turning on only sets the preference; the isEnabledChanged connection then refreshes the frame.
void ClipboardView::turnOn() { services_.preferences.setEnabled(true); }

void ClipboardView::openSettings() { services_.model.onSettings(); }

} // namespace kivo
