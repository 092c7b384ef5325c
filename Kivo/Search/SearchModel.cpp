// The query pipeline: from a typed text to the rows, the selection that follows the user, and
// what the model's parts ask of it.
#include "Kivo/Search/SearchModel.h"

#include "KivoCore/Actions/ParameterParser.h"
#include "KivoCore/Commands/ResultMerger.h"
#include "KivoCore/Commands/SelectionRule.h"
#include "KivoCore/Commands/WebSearch.h"
#include "Platform/Text.h"

#include <algorithm>
#include <limits>

namespace kivo {

namespace {

constexpr int localHitLimit = 8;

} // namespace

void SearchModel::setQuery(std::string text) {
    if (services_.telemetry && !text::trimmed(text).empty()) services_.telemetry->featureUsed(feature(scope_));
    cancelCopyFeedback();
    assign(copiedFileID_, std::optional<std::string>(), &SearchModel::copiedFileIDChanged);
    assign(clipboardActionError_, std::optional<std::string>(), &SearchModel::clipboardActionErrorChanged);
    assign(runError_, std::optional<std::string>(), &SearchModel::runErrorChanged);
    assign(query_, std::move(text), &SearchModel::queryChanged);
    requests_->cancel();
    files_->cancelSearch();
    setSelection(0);
    userMovedSelection_ = false;
    const auto start = services_.clock.now();
    parsed_ = ParameterParser::parse(query_);
    clipboard_->find(query_);
    if (scope_ == Scope::files) {
        if (files_->index())
            files_->search(query_);
        else
            showFilesUnavailable();
        return;
    }

    const Source& current = source();
    local_ = current.index->search(query_, parsed_, rankingUsage(), localHitLimit);
    assign(localTime_, services_.clock.now() - start, &SearchModel::localTimeChanged);

    RankCallback rank;
    if (current.ranker)
        // Command ranking has no partial answers.
        rank = [ranker = current.ranker](const std::string& question, std::stop_token stop,
                                         const SemanticRanker::PartialHandler&) {
            return ranker->rank(question, OvixQuestions::minimumProbability, stop, {});
        };
    const std::string offReason = scope_ == Scope::menus && menus_->menuState().is<MenuState::Reading>()
                                      ? "reading the menus"
                                      : current.offReason;
    requests_->ask(query_, std::move(rank), offReason, OvixQuestions::debounce, false);
}

void SearchModel::setSearchText(const QString& value) {
    std::string text = value.toStdString();
    if (text == query_) return;
    // A space typed between the words of a file query starts no new search.
    if (scope_ == Scope::files && text::trimmed(text) == text::trimmed(query_)) {
        assign(query_, std::move(text), &SearchModel::queryChanged);
        return;
    }
    setQuery(std::move(text));
}

void SearchModel::showFilesUnavailable() {
    setResultRows({});
    local_.clear();
    const auto& preferences = services_.preferences;
    if (!preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty())
        setOvix(OvixState::off("choose search folders"));
    else if (files_->isIndexingFiles())
        setOvix(OvixState::off("indexing files"));
    else
        setOvix(OvixState::off("review search folders"));
}

std::vector<ResultRow> SearchModel::merged(const std::optional<SemanticResult>& answer, bool isStale) const {
    std::optional<ResultRow> web;
    if (scope_ == Scope::commands)
        if (auto hit = WebSearch::hit(query_, answer, isStale)) web = ResultRow::web(*hit, query_);
    const std::optional<int> limit =
        scope_ == Scope::files ? std::nullopt : std::optional<int>(ResultMerger::maxRows);
    return ResultMerger::merge(local_, answer, web, isStale, parsed_, !query_.empty(), services_.resolverContext(),
                               limit);
}

void SearchModel::keepingSelection(const std::function<void()>& change) {
    const auto before = rows();
    const auto selected = selection_;
    const bool moved = userMovedSelection_;
    change();
    const auto kept = SelectionRule::keptIndex(
        before, static_cast<int>(std::clamp<qint64>(selected, -1, std::numeric_limits<int>::max())), rows(), moved);
    setSelection(kept.value_or(0));
    userMovedSelection_ = kept.has_value();
}

std::vector<ResultRow> SearchModel::rows() const {
    std::vector<ResultRow> all;
    all.reserve(resultRows_.size() + (clipboardRow_ ? 1 : 0));
    if (clipboardRow_) all.push_back(*clipboardRow_);
    all.insert(all.end(), resultRows_.begin(), resultRows_.end());
    return all;
}

const ResultRow* SearchModel::selectedRow(const std::vector<ResultRow>& all) const {
    if (selection_ < 0 || selection_ >= static_cast<qint64>(all.size())) return nullptr;
    return &all[static_cast<std::size_t>(selection_)];
}

void SearchModel::setResultRows(std::vector<ResultRow> rows) {
    resultRows_ = std::move(rows);
    emit rowsChanged();
}

void SearchModel::setClipboardRow(std::optional<ResultRow> row) {
    if (row == clipboardRow_) return;
    // The row sits above the results, so the selection follows the row the user chose.
    keepingSelection([&] {
        clipboardRow_ = std::move(row);
        emit rowsChanged();
    });
}

bool SearchModel::showsBanner() const {
    const auto& preferences = services_.preferences;
    return (scope_ == Scope::menus && menus_->menuState().is<MenuState::NeedsPermission>()) ||
           (scope_ == Scope::files && (!preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty()));
}

void SearchModel::setOvix(OvixState state) {
    ovix_ = std::move(state);
    emit ovixChanged();
}

void SearchModel::show(OvixState state, const std::optional<SemanticResult>& answer, bool isStale) {
    keepingSelection([&] {
        setOvix(std::move(state));
        setResultRows(merged(answer, isStale));
    });
}

void SearchModel::showHits(std::vector<LocalHit> hits, std::optional<OvixState> state) {
    local_ = std::move(hits);
    keepingSelection([&] {
        if (state) setOvix(std::move(*state));
        setResultRows(merged(std::nullopt, false));
    });
}

void SearchModel::clear(OvixState state) {
    local_.clear();
    parsed_ = {};
    assign(localTime_, Clock::Duration{}, &SearchModel::localTimeChanged);
    setResultRows({});
    setOvix(std::move(state));
}

void SearchModel::apply(const SemanticResult& result, bool complete) {
    auto next = merged(result, false);
    const auto current = rows();
    // A file the user moved onto stays listed while answers stream in.
    if (userMovedSelection_ && selection_ >= 0 && selection_ < static_cast<qint64>(current.size())) {
        const ResultRow& chosen = current[static_cast<std::size_t>(selection_)];
        const auto id = chosen.id();
        const bool listed = std::any_of(next.begin(), next.end(), [&](const ResultRow& row) { return row.id() == id; });
        if (chosen.command.isFileResult() && !listed) {
            if (scope_ != Scope::files && next.size() == static_cast<std::size_t>(ResultMerger::maxRows))
                next.pop_back();
            next.push_back(chosen);
        }
    }
    keepingSelection([&] {
        setOvix(complete ? OvixState::answered(result, false) : OvixState::waiting());
        setResultRows(std::move(next));
    });
}

void SearchModel::moveSelection(qint64 step) {
    const auto count = static_cast<qint64>(rows().size());
    if (count == 0) return;
    qint64 sum = 0;
    if (__builtin_add_overflow(selection_, step, &sum))
        sum = step > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    setSelection(std::clamp<qint64>(sum, 0, count - 1));
    userMovedSelection_ = true;
}

void SearchModel::refreshUsageRanking() {
    if (scope_ == Scope::files) return;
    local_ = source().index->search(query_, parsed_, rankingUsage(), localHitLimit);
    keepingSelection([&] {
        if (ovix_.getIf<OvixState::Waiting>())
            setResultRows(merged(answers_.staleAnswer(query_), true));
        else if (const auto* answered = ovix_.getIf<OvixState::Answered>())
            setResultRows(merged(answered->result, false));
        else
            setResultRows(merged(std::nullopt, false));
    });
}

void SearchModel::clearUsageHistory() {
    services_.usage.clear();
    refreshUsageRanking();
}

} // namespace kivo
