/*
 * Produces entries from one xorshift random stream held in state_: entries() asks next() for each
 * index, and next() rolls the kind, then fills text, tags and title through prose(), code(),
 * rare() and pick(), which all draw from below(). Every draw advances the same state, so the same
 * seed and count give the same list. Adding, removing or reordering any draw changes every entry
 * after it. count is passed down only to space out the long texts.
 */
#pragma once
// A deterministic clipboard history for the benchmarks: prose and notes, code, links, file lists,
// screenshots with recognised text and a few long texts, with the tags the tagger would give them.
#include "KivoClipboard/ClipboardEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::bench {

class ClipboardHistoryGenerator {
public:
    explicit ClipboardHistoryGenerator(std::uint64_t seed = 0x636c6970) : state_(seed) {}

    // Entries are built in index order, and count also decides which indices get a long text.
    std::vector<ClipboardEntry> entries(std::size_t count) {
        std::vector<ClipboardEntry> out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) out.push_back(next(i, count));
        return out;
    }

private:
    ClipboardEntry next(std::size_t index, std::size_t count) {
        using Key = ClipboardTag::Key;
        // Copy times start at a fixed second and step 60 s per index: index 3 is 1'700'000'180
        // seconds after the epoch.
        const auto copiedAt = ClipboardEntry::Date(std::chrono::seconds(1'700'000'000 + 60 * static_cast<long>(index)));
        const std::string_view app = pick(apps);
        std::vector<ClipboardTag> tags{{Key::app, std::string(app)}, {Key::bundle, "org.example." + lower(app)}};
        std::string text, title;
        ClipboardKind kind = ClipboardKind::text;
        std::optional<std::string> imageText;
        // roll is drawn before the long-text test, so it is consumed for every entry, long or not.
        const auto roll = below(100);
        // Every (count / 20 + 1)th index from 7 on is long: for 1000 entries the step is 51,
        // giving indices 7, 58, 109 and so on, about 20 in all. Below 140 entries the step is at
        // most 7, the remainder never reaches 7 and no entry is long.
        if (index % (count / 20 + 1) == 7) {
            text = prose(4000 + below(8000));  // 25 to 80 KB
            // The category tag goes first, ahead of the app and bundle tags; the other branches
            // keep that order too.
            tags.insert(tags.begin(), {Key::category, "text"});
        } else if (roll < 45) {
            text = prose(5 + below(60));
            tags.insert(tags.begin(), {Key::category, "text"});
        } else if (roll < 55) {
            text = code();
            tags.insert(tags.begin(), {{Key::category, "text"}, {Key::category, "code"}});
        } else if (roll < 72) {
            kind = ClipboardKind::link;
            const std::string host = std::string(below(2) ? "www." : "docs.") + lower(pick(words)) + std::string(pick(domains));
            text = "https://" + host + "/" + lower(pick(words)) + "/" + lower(pick(words)) + "-" + std::to_string(below(9999));
            tags.insert(tags.begin(), {{Key::category, "link"}, {Key::linkSite, host.substr(host.find('.') + 1)}});
        } else if (roll < 87) {
            kind = ClipboardKind::file;
            const auto files = 1 + below(5);
            // One to five paths, one per line, each adding a fileExtension tag, so the same
            // extension can be tagged more than once.
            for (std::uint64_t i = 0; i < files; ++i) {
                const std::string_view extension = pick(extensions);
                text += (i ? "\n" : "") + std::string("/home/sam/") + std::string(pick(folders)) + "/" + lower(pick(words)) + "-" +
                        std::to_string(2020 + below(6)) + "." + std::string(extension);
                tags.push_back({Key::fileExtension, std::string(extension)});
            }
            tags.insert(tags.begin(), {Key::category, "file"});
        } else {
            kind = ClipboardKind::image;
            text = "Image " + std::to_string(320 + below(3000)) + "×" + std::to_string(240 + below(2000));
            // Half the screenshots carry recognised text.
            if (below(2)) imageText = prose(3 + below(40));
            tags.insert(tags.begin(), {Key::category, "image"});
        }
        if (below(10) == 0) tags.push_back({Key::site, "www." + lower(pick(words)) + std::string(pick(domains))});
        // With no newline, find returns npos, the minimum is 80 and the title is the first 80
        // bytes; a file list's title is its first path.
        title = text.substr(0, std::min<std::size_t>(text.find('\n'), 80));
        // About one entry in 50 is pinned; the stored size is the text's byte count.
        return ClipboardEntry(uuid(), title, text, kind, "org.example." + lower(app), std::string(app), copiedAt,
                              below(50) == 0, static_cast<std::int64_t>(text.size()), tags, std::nullopt, imageText);
    }

    // Words are joined by a space, or by a full stop and space about one time in twelve. Each word
    // is, one time in 20 each, a number, a rare word, an accented word or an email address;
    // otherwise it is a dictionary word, capitalised only when it comes first.
    std::string prose(std::uint64_t wordCount) {
        std::string out;
        for (std::uint64_t i = 0; i < wordCount; ++i) {
            if (i) out += below(12) == 0 ? ". " : " ";
            switch (below(20)) {
            case 0: out += std::to_string(below(100000)); break;
            case 1: out += rare(); break;
            case 2: out += std::string(pick(accented)); break;
            case 3: out += lower(pick(words)) + "@" + lower(pick(words)) + ".com"; break;
            default: out += i == 0 ? std::string(pick(words)) : lower(pick(words));
            }
        }
        return out;
    }

    // A short function in Swift-like syntax, so code entries hold braces, quotes, an arrow and an
    // indented second line.
    std::string code() {
        const std::string name = lower(pick(words)) + std::string(pick(words));
        return "func " + name + "(" + lower(pick(words)) + ": Int) -> String {\n    return \"" + prose(4) + "\"\n}";
    }

    // A word from random syllables: names, jargon and typos make the vocabulary large.
    std::string rare() {
        static constexpr std::array<std::string_view, 24> syllables{"ka", "lo", "mi", "zen", "tor", "qua", "rix", "pel",
                                                                     "dan", "vo", "sul", "ter", "bri", "gam", "nu", "xo",
                                                                     "fer", "lin", "os", "tra", "ve", "ch", "wy", "ul"};
        std::string out;
        // Two to four syllables, so from 576 up to 331,776 spellings per length.
        for (auto n = 2 + below(3); n > 0; --n) out += pick(syllables);
        return out;
    }

    // Only ASCII A to Z change; the bytes of UTF-8 characters, as in the accented words, pass
    // through untouched.
    static std::string lower(std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return out;
    }

    // All 16 bytes come from the same stream, so ids are as reproducible from the seed as the rest
    // of the entry.
    Uuid uuid() {
        std::array<std::uint8_t, 16> bytes{};
        for (auto& b : bytes) b = static_cast<std::uint8_t>(below(256));
        return Uuid(bytes);
    }

    // Returns a view into one of the static arrays below, which live for the whole program, so the
    // view stays valid after the generator is gone.
    template <typename List>
    std::string_view pick(const List& list) { return list[below(list.size())]; }

    // One xorshift step with shifts 13, 7 and 17; the result is the new state modulo n, so n must
    // be above zero.
    std::uint64_t below(std::uint64_t n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_ % n;
    }

    static constexpr std::array<std::string_view, 16> apps{"Firefox", "Terminal", "Text Editor", "Mail", "Files",
                                                           "Chromium", "Slack", "Code", "Notes", "Calendar", "Screenshot",
                                                           "LibreOffice Writer", "Thunderbird", "GIMP", "Spotify", "Zoom"};
    static constexpr std::array<std::string_view, 8> domains{".com", ".org", ".io", ".net", ".de", ".co.uk", ".dev", ".app"};
    static constexpr std::array<std::string_view, 12> extensions{"pdf", "png", "jpg", "txt", "md", "docx", "xlsx",
                                                                 "zip", "mp4", "mp3", "swift", "json"};
    static constexpr std::array<std::string_view, 8> folders{"Documents", "Downloads", "Pictures", "Desktop",
                                                             "Projects/kivo", "Music", "Videos", "Documents/Taxes"};
    static constexpr std::array<std::string_view, 12> accented{"café", "Grüße", "naïve", "résumé", "Zürich", "São",
                                                               "Ålesund", "façade", "jalapeño", "Łódź", "crème", "Øre"};
    static constexpr std::array<std::string_view, 120> words{
        "Meeting", "Notes", "Invoice", "Report", "Project", "Budget", "Deadline", "Review", "Design", "Release",
        "Password", "Account", "Customer", "Order", "Shipping", "Address", "Phone", "Email", "Schedule", "Agenda",
        "Quarterly", "Sales", "Revenue", "Forecast", "Summary", "Draft", "Final", "Version", "Update", "Change",
        "Request", "Ticket", "Issue", "Bug", "Feature", "Test", "Build", "Deploy", "Server", "Client",
        "Database", "Query", "Table", "Index", "Search", "Result", "Error", "Warning", "Message", "Thread",
        "Hello", "World", "Thanks", "Please", "Tomorrow", "Today", "Monday", "Friday", "Morning", "Evening",
        "Coffee", "Lunch", "Dinner", "Travel", "Flight", "Hotel", "Booking", "Ticket", "Train", "Station",
        "Recipe", "Garden", "Kitchen", "Window", "Door", "Paper", "Pencil", "Camera", "Photo", "Video",
        "Music", "Album", "Artist", "Song", "Playlist", "Movie", "Series", "Episode", "Chapter", "Book",
        "Contract", "Policy", "Insurance", "Bank", "Transfer", "Payment", "Receipt", "Tax", "Refund", "Total",
        "Red", "Blue", "Green", "Quick", "Brown", "Fox", "Lazy", "Dog", "Small", "Large",
        "Important", "Urgent", "Private", "Public", "Shared", "Team", "Family", "Friend", "Office", "Home"};

    // Set by the constructor and advanced only by below().
    std::uint64_t state_;
};

} // namespace kivo::bench
