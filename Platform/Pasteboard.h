#pragma once
// The system clipboard as the clipboard history sees it: a change count, the current items with
// their typed representations, and writes. Types are the identifiers the clipboard code speaks
// ("public.utf8-plain-text", "public.png", "public.file-url" …); a backend maps them to its own.
#include "Platform/Bytes.h"
#include "Platform/Url.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// One item on the clipboard: its representations in the order the owner declared them.
struct PasteboardItem {
    struct Representation {
        std::string type;
        Bytes data;
        friend bool operator==(const Representation&, const Representation&) = default;
    };
    std::vector<Representation> representations;

    std::vector<std::string> types() const;
    bool declares(std::string_view type) const;
    // The first representation of the type; none when the item does not have it.
    std::optional<Bytes> data(std::string_view type) const;
    // The data read as UTF-8 text.
    std::optional<std::string> string(std::string_view type) const;
    void setData(std::string type, Bytes data);
    void setString(std::string type, std::string_view value) { setData(std::move(type), bytesOf(value)); }

    friend bool operator==(const PasteboardItem&, const PasteboardItem&) = default;
};

// The app that made the current content, when the platform can tell (on X11 the selection owner).
struct PasteboardSource {
    std::string appID;  // the id the workspace gives the app's process
    std::string appName;
    friend bool operator==(const PasteboardSource&, const PasteboardSource&) = default;
};

// A copy too large for the clipboard history, which the clipboard could therefore not hand over
// whole: what it is, how many bytes its owner offered, and the budget of the history it passes.
struct PasteboardOversize {
    enum class Kind { text, image, files };
    Kind kind = Kind::text;
    std::int64_t bytes = 0;
    std::int64_t limit = 0;
    std::int64_t files = 0;  // for a list of files, how many files it names
    friend bool operator==(const PasteboardOversize&, const PasteboardOversize&) = default;
};

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Moves whenever the content changes, also for our own writes and when the clipboard is cleared.
    virtual std::int64_t changeCount() const = 0;
    // The current items; none when the clipboard cannot be read at all.
    virtual std::optional<std::vector<PasteboardItem>> items() const = 0;
    virtual std::optional<PasteboardSource> source() const { return std::nullopt; }
    // When the current content is too large for the history, so that its items are cut or empty:
    // what it is and how large; none otherwise.
    virtual std::optional<PasteboardOversize> oversized() const { return std::nullopt; }
    // True when the user denied this app access to the clipboard.
    virtual bool isAccessDenied() const { return false; }

    // Each write replaces the content. False when the clipboard refused it.
    virtual bool writeItems(const std::vector<PasteboardItem>& items) = 0;
    virtual bool writeFileURLs(const std::vector<Url>& urls) = 0;
    // Adds a string of `type` to the first item of the current content (a new item when there is none).
    virtual bool setString(std::string_view value, const std::string& type) = 0;
    // Offers the content just written, in this same turn, as the primary selection as well, which
    // some X11 terminals paste from. False where there is no such selection or nothing was written.
    virtual bool shareWriteAsPrimarySelection() { return false; }
};

} // namespace kivo
