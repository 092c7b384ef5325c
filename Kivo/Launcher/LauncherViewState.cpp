#include "Kivo/Launcher/LauncherViewState.h"

#include "Kivo/Launcher/LauncherHeader.h"
#include "Kivo/Panel/LauncherPresentation.h"
#include "Kivo/Search/SearchModel.h"

#include <QMetaEnum>
#include <QPointer>
#include <QStringList>
#include <utility>

namespace kivo {

namespace {

using Kind = FeedbackBanner::Kind;
using Scope = KivoPreferences::Scope;
using PreferenceKey = KivoPreferences::Key;

const ResultRow* rowAt(const std::vector<ResultRow>& rows, qint64 index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(index)];
}

QString caseName(Kind kind) {
    return QString::fromLatin1(QMetaEnum::fromType<Kind>().valueToKey(static_cast<int>(kind)));
}

} // namespace

LauncherViewState::LauncherViewState(SearchModel& model, KivoPreferences& preferences, MainQueue& main,
                                     QObject* parent)
    : QObject(parent), model_(model), preferences_(preferences), main_(main),
      actions_(model, preferences, [this] { return inputs(); }, this) {
    for (const auto signal : {&SearchModel::queryChanged, &SearchModel::focusTokenChanged, &SearchModel::scopeChanged})
        connect(&model_, signal, this, &LauncherViewState::scheduleRefresh);
    for (const auto signal : {&SearchResults::rowsChanged, &SearchResults::selectionChanged, &SearchResults::ovixChanged})
        connect(&model_.results(), signal, this, &LauncherViewState::scheduleRefresh);
    for (const auto signal : {&RunFeedback::clipboardActionErrorChanged, &RunFeedback::runErrorChanged})
        connect(&model_.feedback(), signal, this, &LauncherViewState::scheduleRefresh);
    for (const auto signal : {&MenusScope::menuAppNameChanged, &MenusScope::menuStateChanged,
                              &MenusScope::accessibilityGrantMessageChanged})
        connect(&model_.menus(), signal, this, &LauncherViewState::scheduleRefresh);
    for (const auto signal : {&FilesScope::fileFolderFailuresChanged, &FilesScope::fileSelectionErrorChanged,
                              &FilesScope::isIndexingFilesChanged})
        connect(&model_.files(), signal, this, &LauncherViewState::scheduleRefresh);
    observer_ = preferences_.addObserver([this](PreferenceKey key) {
        if (key == PreferenceKey::fileSearchSetupCompleted || key == PreferenceKey::fileSearchPaths ||
            key == PreferenceKey::searchFilesWithOvix)
            scheduleRefresh();
    });
    // Every opening starts fresh, whatever the view drew before it.
    connect(&model_, &SearchModel::focusTokenChanged, this, [this] {
        if (std::exchange(freshOpening_, true)) return;
        emit freshOpeningChanged();
    });
    state_ = compute();
}

void LauncherViewState::frameShown() {
    if (!std::exchange(freshOpening_, false)) return;
    emit freshOpeningChanged();
}

LauncherViewState::~LauncherViewState() { preferences_.removeObserver(observer_); }

LauncherFeedback::Inputs LauncherViewState::inputs() const {
    return LauncherFeedback::inputs(model_, preferences_, canSearchFilesWithOvix());
}

LauncherViewState::State LauncherViewState::compute() const {
    const LauncherFeedback::Inputs in = inputs();
    const std::vector<ResultRow> rows = model_.results().rows();
    const std::size_t shown = in.shownRowCount();
    const QString appName = QString::fromStdString(in.menuAppName);

    State state;
    state.feedback = LauncherFeedback::launcherFeedback(in);
    state.message = LauncherFeedback::launcherMessage(in);
    state.height = LauncherPresentation::launcherHeight(state.feedback.has_value(), shown, state.message.has_value());
    if (state.feedback) {
        state.banner = LauncherFeedback::banner(*state.feedback, in, model_.files().fileSelectionError());
        state.bannerIdentity = QStringList{caseName(*state.feedback), QString::fromUtf8(rawValue(in.scope)), appName,
                                           QString::number(model_.focusToken())}
                                   .join(u'-');
    }

    const ResultRow* selected = rowAt(rows, model_.results().selection());
    if (selected && static_cast<std::size_t>(model_.results().selection()) < shown) state.selectedKind = selected->command.kind();
    if (selected)
        if (const auto* file = selected->command.target().getIf<Command::Target::File>()) state.previewFile = file->url;

    state.footer = LauncherFooter::make({
        .feedback = state.feedback,
        .scope = in.scope,
        .queryIsEmpty = in.query.empty(),
        .shownRowCount = shown,
        .selectedKind = state.selectedKind,
        // The empty query keeps the model's rows but shows none, so no row is waiting for a value.
        .selectionCanRun = shown == 0 || !selected || selected->canRun(),
        .hasPreviewFile = state.previewFile.has_value(),
        .hasFileFolderFailures = in.hasFileFolderFailures,
        .clipboardActionError = model_.feedback().clipboardActionError(),
        .runError = model_.feedback().runError(),
    });
    state.prompt = LauncherHeader::prompt(in.scope, appName, hasAssistant());
    state.searchLabel = LauncherHeader::searchAccessibilityLabel(in.scope, appName);
    state.showsFileResults = in.scope == Scope::files && shown > 0;
    return state;
}

void LauncherViewState::scheduleRefresh() {
    if (std::exchange(refreshScheduled_, true)) return;
    main_.post([self = QPointer<LauncherViewState>(this)] {
        if (self && self->refreshScheduled_) self->refresh();
    });
}

void LauncherViewState::refresh() {
    refreshScheduled_ = false;
    State next = compute();
    std::swap(state_, next);
    const State& old = next;
    if (state_.height != old.height) emit heightChanged();
    if (state_.feedback != old.feedback || state_.banner != old.banner || state_.bannerIdentity != old.bannerIdentity)
        emit feedbackChanged();
    if (state_.message != old.message) emit messageChanged();
    if (state_.selectedKind != old.selectedKind) emit selectedKindChanged();
    if (state_.footer != old.footer) emit footerChanged();
    if (state_.prompt != old.prompt || state_.searchLabel != old.searchLabel) emit headerChanged();
    if (state_.showsFileResults != old.showsFileResults) emit showsFileResultsChanged();
    if (state_.previewFile != old.previewFile) emit previewFileChanged();
}

QVariantList LauncherViewState::qmlHints() const {
    QVariantList hints;
    for (const KeyHint& hint : state_.footer.hints) hints.append(QVariant::fromValue(hint));
    return hints;
}

} // namespace kivo
