#pragma once
// Turns the sources of one query (local hits, the assistant's answer, a web-search row) into
// the rows the launcher shows: ordered, without duplicates, each action command expanded into
// its readings, cut to the caller's limit.
#include "KivoCore/Actions/ParsedQuery.h"
#include "KivoCore/Actions/ResolverContext.h"
#include "KivoCore/Assistant/SemanticResult.h"
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Commands/ResultRow.h"

#include <optional>
#include <vector>

namespace kivo::ResultMerger {

// The most rows shown outside the Files scope.
inline constexpr int maxRows = 8;
// The most local file rows the Files scope takes.
inline constexpr int maxLocalFileRows = 16;

// Local rows lead only on a strong first local hit and when no site shortcut asked for a web
// row; ready-made choices go to the first row alone, and never under a stale answer. Pure.
// An absent `limit` keeps every row; a negative one keeps none.
std::vector<ResultRow> merge(const std::vector<LocalHit>& local, const std::optional<SemanticResult>& semantic,
                             const std::optional<ResultRow>& web, bool isStale, const ParsedQuery& query,
                             bool offersPresets, const ResolverContext& context, std::optional<int> limit);

} // namespace kivo::ResultMerger
