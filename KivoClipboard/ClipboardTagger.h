#pragma once
// Computes the tags of a new copy: its kind and finer content categories, the app that made it, the
// page and site it came from, a copied link's site and copied files' extensions. Pure computation.
#include "KivoClipboard/ClipboardCategory.h"
#include "KivoClipboard/ClipboardKind.h"
#include "KivoClipboard/ClipboardTag.h"
#include "Platform/DataDetector.h"
#include "Platform/Url.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kivo {

namespace ClipboardTagger {

// The detector used when none is given: our own rules for dates, phone numbers and addresses.
const DataDetector& defaultDetector();

// Categories first (the kind's own, then finer ones), then app, bundle, site and source tags and the
// rest; without duplicates, each kept at its first place.
std::vector<ClipboardTag> tags(ClipboardKind kind, std::string_view text, std::string_view appName,
                               std::string_view appID, const std::optional<Url>& sourceURL,
                               const std::vector<Url>& fileURLs, const DataDetector& detector = defaultDetector());

// The finer categories of a text copy: one value category, or [json], or at most one of code and
// markdown.
std::vector<ClipboardCategory> textCategories(std::string_view text, const DataDetector& detector = defaultDetector());

// Whether a page's path or query looks like a page of keys or credentials.
bool isKeysPage(const Url& url);

// The category of one copied file or folder, from its extension: at most one.
std::vector<ClipboardCategory> fileCategories(const Url& url);

} // namespace ClipboardTagger

} // namespace kivo
