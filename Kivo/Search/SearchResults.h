#pragma once
// What the launcher shows for the query on screen: the local hits and the query's typed values,
// the rows merged from them and the assistant's answer, the assistant's state beside them, the
// clipboard row above them, and the selection that stays on the row the user chose. The search
// model owns one; its scopes and the assistant's questions write here through the model's parts.
#include "Kivo/Search/OvixState.h"
#include "Kivo/Search/SearchHost.h"
#include "KivoCore/Actions/ParsedQuery.h"
#include "KivoCore/Actions/ResolverContext.h"
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Commands/ResultRow.h"
#include "Platform/Clock.h"
#include "Platform/Url.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace kivo {

class SearchResults final : public QObject {
    Q_OBJECT
    // The assistant is working on an answer for the query on screen.
    Q_PROPERTY(bool isWaitingForAnswer READ isWaitingForAnswer NOTIFY ovixChanged)

public:
    // `host` gives the query and the scope the rows are merged for.
    SearchResults(const SearchHost& host, std::function<ResolverContext()> resolverContext, OvixState initial,
                  QObject* parent = nullptr);

    // The typed values of the query on screen and the local hits for it, best first.
    const ParsedQuery& parsedQuery() const { return parsed_; }
    const std::vector<LocalHit>& localHits() const { return local_; }
    Clock::Duration localTime() const { return localTime_; }
    const OvixState& ovix() const { return ovix_; }
    bool isWaitingForAnswer() const { return ovix_.getIf<OvixState::Waiting>() != nullptr; }
    // The clipboard row, when there is one, then the result rows; `selection` indexes this list.
    std::vector<ResultRow> rows() const;
    const std::vector<ResultRow>& resultRows() const { return resultRows_; }
    const std::optional<ResultRow>& clipboardRow() const { return clipboardRow_; }
    qint64 selection() const { return selection_; }
    // The selected row; none while no row is selected.
    std::optional<ResultRow> selectedRow() const;
    // True when no row is selected (also on an empty list), else whether the selected row can run.
    bool selectionCanRun() const;
    // The file or folder of the selected row, whatever the scope.
    std::optional<Url> previewFileURL() const;

    // A new query: the first row selected and not chosen by the user.
    void restart();
    void setParsedQuery(ParsedQuery parsed) { parsed_ = std::move(parsed); }
    // The local hits of a new search, shown once the assistant's state for them is known.
    void setLocalHits(std::vector<LocalHit> hits, Clock::Duration took);
    void setLocalTime(Clock::Duration took);
    // Shows the rows merged from the local hits and `answer` with the assistant's `state`,
    // keeping the row the user chose selected.
    void show(OvixState state, const std::optional<SemanticResult>& answer, bool isStale);
    // Replaces the hits, then shows them as above without an answer.
    void showHits(std::vector<LocalHit> hits, std::optional<OvixState> state);
    // The answer so far (or the whole one) for the query on screen.
    void apply(const SemanticResult& result, bool complete);
    // Merges `hits` again with the answer on screen, or with `staleAnswer` while one is awaited.
    void rerank(std::vector<LocalHit> hits, const std::optional<SemanticResult>& staleAnswer);
    // No hits, no typed values, no rows, no time; the assistant's `state` beside them.
    void clear(OvixState state);
    // No hits and no rows, with why beside them.
    void showUnavailable(OvixState state);
    void setOvix(OvixState state);
    void setClipboardRow(std::optional<ResultRow> row);

    void moveSelection(qint64 step);
    // Selects the row with `id` as if the user had chosen it: now, or once the rows of this query
    // list it. A new query drops the wish.
    void chooseWhenListed(std::string id);
    // Runs `change` and then selects the row the user had chosen, wherever it went.
    void keepingSelection(const std::function<void()>& change);

signals:
    void rowsChanged();
    void selectionChanged();
    void selectionCanRunChanged();
    void localTimeChanged();
    void ovixChanged();

private:
    std::vector<ResultRow> merged(const std::optional<SemanticResult>& answer, bool isStale) const;
    void setResultRows(std::vector<ResultRow> rows);
    void setSelection(qint64 selection);

    const SearchHost& host_;
    std::function<ResolverContext()> resolverContext_;
    ParsedQuery parsed_;
    std::vector<LocalHit> local_;
    Clock::Duration localTime_{};
    OvixState ovix_;
    std::vector<ResultRow> resultRows_;
    std::optional<ResultRow> clipboardRow_;
    qint64 selection_ = 0;
    bool userMovedSelection_ = false;
    std::optional<std::string> wantedRow_;
};

} // namespace kivo
