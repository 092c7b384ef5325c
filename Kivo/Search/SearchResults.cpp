// Merging the local hits with the assistant's answer into rows, and the selection that follows
// the row the user chose while rows come and go.
#include "Kivo/Search/SearchResults.h"

#include "KivoCore/Commands/ResultMerger.h"
#include "KivoCore/Commands/SelectionRule.h"
#include "KivoCore/Commands/WebSearch.h"

#include <algorithm>
#include <limits>

namespace kivo {

SearchResults::SearchResults(const SearchHost& host, std::function<ResolverContext()> resolverContext,
                             OvixState initial, QObject* parent)
    : QObject(parent), host_(host), resolverContext_(std::move(resolverContext)), ovix_(std::move(initial)) {
    // Computed from both, so it may change with either.
    connect(this, &SearchResults::rowsChanged, this, &SearchResults::selectionCanRunChanged);
    connect(this, &SearchResults::selectionChanged, this, &SearchResults::selectionCanRunChanged);
}

std::vector<ResultRow> SearchResults::rows() const {
    std::vector<ResultRow> all;
    all.reserve(resultRows_.size() + (clipboardRow_ ? 1 : 0));
    if (clipboardRow_) all.push_back(*clipboardRow_);
    all.insert(all.end(), resultRows_.begin(), resultRows_.end());
    return all;
}

std::optional<ResultRow> SearchResults::selectedRow() const {
    const qint64 offset = clipboardRow_ ? 1 : 0;
    if (selection_ < 0 || selection_ >= static_cast<qint64>(resultRows_.size()) + offset) return std::nullopt;
    if (clipboardRow_ && selection_ == 0) return *clipboardRow_;
    return resultRows_[static_cast<std::size_t>(selection_ - offset)];
}

bool SearchResults::selectionCanRun() const {
    const auto row = selectedRow();
    return !row || row->canRun();
}

std::optional<Url> SearchResults::previewFileURL() const {
    const auto row = selectedRow();
    const auto* file = row ? row->command.target().getIf<Command::Target::File>() : nullptr;
    return file ? std::optional<Url>(file->url) : std::nullopt;
}

void SearchResults::restart() {
    setSelection(0);
    userMovedSelection_ = false;
    wantedRow_.reset();
}

void SearchResults::chooseWhenListed(std::string id) {
    wantedRow_ = std::move(id);
    keepingSelection([] {});
}

void SearchResults::setLocalHits(std::vector<LocalHit> hits, Clock::Duration took) {
    local_ = std::move(hits);
    setLocalTime(took);
}

void SearchResults::setLocalTime(Clock::Duration took) {
    if (took == localTime_) return;
    localTime_ = took;
    emit localTimeChanged();
}

std::vector<ResultRow> SearchResults::merged(const std::optional<SemanticResult>& answer, bool isStale) const {
    using Scope = SearchHost::Scope;
    const std::string& query = host_.query();
    std::optional<ResultRow> web;
    if (host_.scope() == Scope::commands)
        if (auto hit = WebSearch::hit(query, answer, isStale)) web = ResultRow::web(*hit, query);
    const std::optional<int> limit =
        host_.scope() == Scope::files ? std::nullopt : std::optional<int>(ResultMerger::maxRows);
    return ResultMerger::merge(local_, answer, web, isStale, parsed_, !query.empty(), resolverContext_(), limit);
}

void SearchResults::keepingSelection(const std::function<void()>& change) {
    const auto before = rows();
    const auto selected = selection_;
    const bool moved = userMovedSelection_;
    change();
    const auto kept = SelectionRule::keptIndex(
        before, static_cast<int>(std::clamp<qint64>(selected, -1, std::numeric_limits<int>::max())), rows(), moved);
    setSelection(kept.value_or(0));
    userMovedSelection_ = kept.has_value();
    if (!wantedRow_) return;
    const auto shown = rows();
    const auto wanted = std::find_if(shown.begin(), shown.end(), [this](const ResultRow& row) { return row.id() == *wantedRow_; });
    if (wanted == shown.end()) return;
    wantedRow_.reset();
    setSelection(wanted - shown.begin());
    userMovedSelection_ = true;
}

void SearchResults::setSelection(qint64 selection) {
    if (selection == selection_) return;
    selection_ = selection;
    emit selectionChanged();
}

void SearchResults::setResultRows(std::vector<ResultRow> rows) {
    resultRows_ = std::move(rows);
    emit rowsChanged();
}

void SearchResults::setClipboardRow(std::optional<ResultRow> row) {
    if (row == clipboardRow_) return;
    // The row sits above the results, so the selection follows the row the user chose.
    keepingSelection([&] {
        clipboardRow_ = std::move(row);
        emit rowsChanged();
    });
}

void SearchResults::setOvix(OvixState state) {
    ovix_ = std::move(state);
    emit ovixChanged();
}

void SearchResults::show(OvixState state, const std::optional<SemanticResult>& answer, bool isStale) {
    keepingSelection([&] {
        setOvix(std::move(state));
        setResultRows(merged(answer, isStale));
    });
}

void SearchResults::showHits(std::vector<LocalHit> hits, std::optional<OvixState> state) {
    local_ = std::move(hits);
    keepingSelection([&] {
        if (state) setOvix(std::move(*state));
        setResultRows(merged(std::nullopt, false));
    });
}

void SearchResults::rerank(std::vector<LocalHit> hits, const std::optional<SemanticResult>& staleAnswer) {
    local_ = std::move(hits);
    keepingSelection([&] {
        if (ovix_.getIf<OvixState::Waiting>())
            setResultRows(merged(staleAnswer, true));
        else if (const auto* answered = ovix_.getIf<OvixState::Answered>())
            setResultRows(merged(answered->result, false));
        else
            setResultRows(merged(std::nullopt, false));
    });
}

void SearchResults::clear(OvixState state) {
    local_.clear();
    parsed_ = {};
    setLocalTime(Clock::Duration{});
    setResultRows({});
    setOvix(std::move(state));
}

void SearchResults::showUnavailable(OvixState state) {
    setResultRows({});
    local_.clear();
    setOvix(std::move(state));
}

void SearchResults::apply(const SemanticResult& result, bool complete) {
    auto next = merged(result, false);
    const auto current = rows();
    // A file the user moved onto stays listed while answers stream in.
    if (userMovedSelection_ && selection_ >= 0 && selection_ < static_cast<qint64>(current.size())) {
        const ResultRow& chosen = current[static_cast<std::size_t>(selection_)];
        const auto id = chosen.id();
        const bool listed = std::any_of(next.begin(), next.end(), [&](const ResultRow& row) { return row.id() == id; });
        if (chosen.command.isFileResult() && !listed) {
            if (host_.scope() != SearchHost::Scope::files && next.size() == static_cast<std::size_t>(ResultMerger::maxRows))
                next.pop_back();
            next.push_back(chosen);
        }
    }
    keepingSelection([&] {
        setOvix(complete ? OvixState::answered(result, false) : OvixState::waiting());
        setResultRows(std::move(next));
    });
}

void SearchResults::moveSelection(qint64 step) {
    const auto count = static_cast<qint64>(rows().size());
    if (count == 0) return;
    qint64 sum = 0;
    if (__builtin_add_overflow(selection_, step, &sum))
        sum = step > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    setSelection(std::clamp<qint64>(sum, 0, count - 1));
    userMovedSelection_ = true;
}

} // namespace kivo
