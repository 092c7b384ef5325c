/*
 * Reads the clipboard's items once and decides whether a copy is recorded, and how. take() first
 * attributes the copy, and a remote marker replaces the app with the remote identity. It then
 * turns the copy down when recording is disabled, the app or a source is excluded, there are no
 * items, or an ignored type is declared. After that it tries, in order, remote JPEG files, a list
 * of files, and finally image or text representations within the byte budgets. tooLargeMessage
 * explains copies the board reports as oversized, and sourceURLOf finds the page address in the
 * snapshot or in its web archive.
 */
#include "Kivo/Clipboard/ClipboardSnapshot.h"

#include "Kivo/Clipboard/ClipboardNumberText.h"
#include "Kivo/Clipboard/ClipboardPreferences.h"
#include "Kivo/Clipboard/RtfText.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/PropertyList.h"
#include "Platform/Text.h"

#include <algorithm>

namespace kivo {
namespace {

namespace type = pasteboardType;

// An item that declares any image type counts as an image, even when it also declares text.
bool isImageItem(const PasteboardItem& item) {
    return std::ranges::any_of(type::images, [&item](auto t) { return item.declares(t); });
}

bool isLocalJpeg(const Url& url) {
    const std::string host = url.host();
    const std::string extension = text::lowercased(url.pathExtension());
    return url.isFileURL() && (host.empty() || host == "localhost") && (extension == "jpeg" || extension == "jpg");
}

// Items with no file URL string, or with one that does not parse, are skipped. The result can
// therefore be shorter than the items, which is why callers compare the two sizes.
std::vector<Url> fileURLs(const std::vector<PasteboardItem>& items) {
    std::vector<Url> urls;
    for (const auto& item : items)
        if (auto string = item.string(type::fileURL))
            if (auto url = Url::parse(*string)) urls.push_back(*url);
    return urls;
}

bool isLink(const std::string& text) {
    const std::string trimmed = text::trimmed(text);
    if (std::ranges::any_of(text::toScalars(trimmed), [](char32_t c) { return text::isWhitespace(c); })) return false;
    const auto url = Url::parse(trimmed);
    if (!url) return false;
    const std::string scheme = url->scheme();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

} // namespace

std::optional<ClipboardSnapshot> ClipboardSnapshot::take(const Pasteboard& board, std::string appID, std::string appName,
                                                         const ClipboardPreferences& preferences, Date now) {
    const auto items = board.items();
    const bool remote = items && std::ranges::any_of(*items, [](const auto& item) { return item.declares(type::remote); });
    // Attribution is replaced before the exclusion check, so excluding the remote app ID turns
    // down every remote copy.
    if (remote) {
        appID = remoteAppID;
        appName = remoteAppName;
    }
    const auto& excluded = preferences.excludedApps();
    if (!preferences.isEnabled()) return std::nullopt;
    if (excluded.contains(appID)) return std::nullopt;
    if (!items || items->empty()) return std::nullopt;
    for (const auto& item : *items)
        for (auto ignored : type::ignored)
            if (item.declares(ignored)) return std::nullopt;
    for (const auto& item : *items)
        if (auto source = item.string(type::source); source && excluded.contains(*source)) return std::nullopt;

    const bool allImages = std::ranges::all_of(*items, isImageItem);
    const bool anyPlainText = std::ranges::any_of(*items, [](const auto& item) { return item.declares(type::plainText); });

    ClipboardSnapshot snapshot;
    snapshot.appID = std::move(appID);
    snapshot.appName = std::move(appName);
    snapshot.date = now;

    // A remote copy with no plain text that is not all images is judged by the extension of its
    // first item's file URL.
    if (remote && !anyPlainText && !allImages) {
        const auto first = items->front().string(type::fileURL);
        const auto firstURL = first ? Url::parse(*first) : std::nullopt;
        const std::string extension = firstURL ? text::lowercased(firstURL->pathExtension()) : "";
        if (extension == "jpeg" || extension == "jpg") {
            if (!preferences.saveImages()) return std::nullopt;
            auto urls = fileURLs(*items);
            // One item without a local JPEG URL turns down the whole copy. When the copy is kept,
            // the payload stays empty and the files are carried in imageFiles.
            if (urls.size() != items->size() || !std::ranges::all_of(urls, isLocalJpeg)) return std::nullopt;
            snapshot.kind = ClipboardKind::image;
            snapshot.imageFiles = std::move(urls);
            return snapshot;
        }
    }

    const bool anyFile = std::ranges::any_of(*items, [](const auto& item) { return item.declares(type::fileURL); });
    // Any item with a file URL leads here. The exceptions are an all-image copy and a remote copy
    // with plain text, which go on to the image or text path below.
    if (anyFile && !allImages && !(remote && anyPlainText)) {
        if (!preferences.saveFiles()) return std::nullopt;
        auto urls = fileURLs(*items);
        // Every item must give a file URL, or the copy is dropped rather than recorded in part.
        if (urls.size() != items->size() || !std::ranges::all_of(urls, [](const Url& u) { return u.isFileURL(); }))
            return std::nullopt;
        std::string paths;
        // The paths are joined by newlines, for example "/a\n/b".
        for (const auto& url : urls) paths += (paths.empty() ? "" : "\n") + url.path();
        snapshot.payload = ClipboardPayload::files(urls);
        snapshot.text = std::move(paths);
        snapshot.kind = ClipboardKind::file;
        return snapshot;
    }

    // total adds up every kept representation of every item against copyBudget. Each text
    // representation is also limited to representationBudget on its own, while images are limited
    // only by the total.
    std::int64_t total = 0;
    std::vector<std::string> texts;
    bool anyImage = false;
    for (const auto& item : *items) {
        const bool image = isImageItem(item);
        anyImage = anyImage || image;
        // A single item of a kind the user does not save turns down the whole copy.
        if (image ? !preferences.saveImages() : !preferences.saveText()) return std::nullopt;
        ClipboardPayload::Item kept;
        const auto candidates = image ? type::images : type::texts;
        for (auto candidate : candidates) {
            auto data = item.data(candidate);
            if (!data) continue;
            const auto size = static_cast<std::int64_t>(data->size());
            total += size;
            if (total > copyBudget) return std::nullopt;
            if (!image && size > representationBudget) return std::nullopt;
            kept.push_back({std::string(candidate), std::move(*data)});
        }
        // An item that offers none of its candidate types turns down the copy.
        if (kept.empty()) return std::nullopt;
        if (!image) {
            // The text comes from plain text, then the URL type, then RTF converted to plain text.
            // Text that is blank after trimming is turned down.
            auto text = item.string(type::plainText);
            if (!text) text = item.string(type::url);
            if (!text)
                if (auto rtf = item.string(type::rtf)) text = RtfText::plain(*rtf);
            if (!text || text::trimmed(*text).empty()) return std::nullopt;
            // When the text came from the URL or RTF type, a plain-text representation of it is
            // added, so the stored payload always carries plain text for a text item.
            if (std::ranges::none_of(kept, [](const auto& r) { return r.type == type::plainText; }))
                kept.push_back({std::string(type::plainText), bytesOf(*text)});
            texts.push_back(std::move(*text));
        }
        snapshot.payload.items.push_back(std::move(kept));
    }
    // A copy that mixes image and text items is turned down, but only after every item has been
    // read and counted.
    if (anyImage && !allImages) return std::nullopt;

    for (const auto& text : texts) snapshot.text += (&text == &texts.front() ? "" : "\n") + text;
    // The link test runs on the joined text. Two items joined by a newline contain whitespace, so
    // a copy of several items is never a link.
    snapshot.kind = allImages ? ClipboardKind::image : isLink(snapshot.text) ? ClipboardKind::link : ClipboardKind::text;
    // The source page comes from the first item only, and only when it is an http or https
    // address.
    if (auto page = items->front().string(type::sourcePage)) snapshot.sourceURL = webURL(*page);
    // The web archive is kept only so that sourceURLOf can read it.
    if (items->front().declares(type::webArchive)) snapshot.webArchive = items->front().data(type::webArchive);
    return snapshot;
}

std::optional<std::string> ClipboardSnapshot::tooLargeMessage(const Pasteboard& board, const std::string& appID,
                                                             const ClipboardPreferences& preferences, const Locale& locale) {
    using Kind = PasteboardOversize::Kind;
    const auto oversize = board.oversized();
    // The same gates as take() apply: recording enabled, app not excluded, and the save preference
    // for the oversized kind.
    if (!oversize || !preferences.isEnabled() || preferences.excludedApps().contains(appID)) return std::nullopt;
    const bool kept = oversize->kind == Kind::text    ? preferences.saveText()
                      : oversize->kind == Kind::image ? preferences.saveImages()
                                                      : preferences.saveFiles();
    if (!kept) return std::nullopt;
    std::string size = ClipboardNumberText::size(oversize->bytes, locale);
    std::string limit = ClipboardNumberText::size(oversize->limit, locale);
    // Just past the limit both round alike and would read as equal.
    if (size == limit) {
        size = ClipboardNumberText::grouped(static_cast<std::uint64_t>(oversize->bytes), locale) + " bytes";
        limit = ClipboardNumberText::grouped(static_cast<std::uint64_t>(oversize->limit), locale) + " bytes";
    }
    const std::string tooLarge = " is too large for the clipboard history";
    switch (oversize->kind) {
    case Kind::text: return "This text of " + size + tooLarge + " (the limit is " + limit + ").";
    case Kind::image: return "This image of " + size + tooLarge + " (the limit is " + limit + ").";
    case Kind::files:
        return "This copy of " + ClipboardNumberText::grouped(static_cast<std::uint64_t>(oversize->files), locale) +
               " files" + tooLarge + ": their list takes " + size + " (the limit is " + limit + ").";
    }
    // Reached only for a kind outside the three cases above.
    return std::nullopt;
}

std::optional<Url> ClipboardSnapshot::webURL(std::string_view text) {
    auto url = Url::parse(text);
    if (!url) return std::nullopt;
    const std::string scheme = url->scheme();
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return url;
}

std::optional<Url> ClipboardSnapshot::sourceURLOf(const ClipboardSnapshot& snapshot) {
    if (snapshot.sourceURL) return snapshot.sourceURL;
    if (!snapshot.webArchive) return std::nullopt;
    // Reads the property list's root dictionary, then WebMainResource, then its WebResourceURL
    // string. A missing or mistyped step at any level gives none, and the string must still pass
    // webURL.
    const auto archive = PropertyList::parse(*snapshot.webArchive);
    const auto* root = archive ? archive->as<DefaultsValue::Dictionary>() : nullptr;
    if (!root) return std::nullopt;
    const auto main = root->find("WebMainResource");
    const auto* resource = main == root->end() ? nullptr : main->second.as<DefaultsValue::Dictionary>();
    if (!resource) return std::nullopt;
    const auto address = resource->find("WebResourceURL");
    const auto* string = address == resource->end() ? nullptr : address->second.as<std::string>();
    return string ? webURL(*string) : std::nullopt;
}

} // namespace kivo
