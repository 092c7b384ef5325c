// The newest files of some extensions. Every file of those extensions is dated, but only the
// few that make a group's cut become entries: the rest never get a URL.
#include "KivoCore/Files/FileIndex.h"
#include "KivoCore/Files/FileNameMatch.h"
#include "KivoCore/Files/NewestCandidates.h"

#include "Platform/Text.h"
#include "fff/FffOwned.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace kivo {

namespace {

// The extension of a path's last component in lower case, into `out`; empty when it has none.
void lowercasedExtension(std::string_view path, std::string& out) {
    const std::string_view raw = FileNameMatch::pathExtension(path);
    if (std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        out = text::lowercased(raw);
        return;
    }
    out.assign(raw);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Runs work(0) … work(n - 1) at once, each on a thread of its own where one can be had, and
// rethrows the first failure once every one has finished.
template <typename Work>
void atOnce(std::size_t n, const Work& work) {
    std::vector<std::exception_ptr> failures(n);
    const auto run = [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < n; ++i) {
            try {
                helpers.emplace_back(run, i);
            } catch (const std::system_error&) {
                run(i);  // no thread to be had: this one runs here, in turn
            }
        }
        if (n > 0) run(0);
    }
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

} // namespace

std::string FileIndex::extensionPattern(const std::vector<CandidateGroup>& groups) {
    std::string list;
    for (const auto& group : groups)
        for (const auto& extension : group.extensions) {
            if (!list.empty()) list += ',';
            list += text::lowercased(extension) + "," + text::uppercased(extension);
        }
    return "**/*.{" + list + "}";
}

std::vector<std::string> FileIndex::extensionPatterns(const std::vector<CandidateGroup>& groups, std::size_t parts,
                                                     const std::unordered_map<std::string, std::uint64_t>& listed) {
    // Extensions by their lower case, in order; each one's letter cases stay in one part.
    std::vector<std::pair<std::string, std::vector<std::string>>> keys;
    for (const auto& group : groups)
        for (const auto& extension : group.extensions) {
            // Whatever the glob could read as more than letters keeps the one pattern it always had.
            if (extension.empty() || extension.find_first_of("{}[],*?\\!/") != std::string::npos)
                return {extensionPattern(groups)};
            const std::string key = text::lowercased(extension);
            auto found = std::find_if(keys.begin(), keys.end(), [&](const auto& one) { return one.first == key; });
            if (found == keys.end()) found = keys.insert(keys.end(), {key, {}});
            found->second.push_back(extension);
        }
    if (parts <= 1 || keys.size() <= 1) return {extensionPattern(groups)};
    // One more than was listed, so extensions never seen count too.
    const auto weight = [&](const std::string& key) {
        const auto found = listed.find(key);
        return (found == listed.end() ? 0 : found->second) + 1;
    };
    // The library globs alternatives of one length much faster than a mix of lengths, so the
    // extensions go into parts by length: the lightest lengths share a part while there are
    // more lengths than parts, and spare parts go to the lengths with the most files per part.
    struct Length {
        std::vector<std::size_t> keys;
        std::uint64_t weight = 0;
        std::size_t parts = 1;
    };
    std::map<std::size_t, Length> byLength;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Length& length = byLength[keys[i].first.size()];
        length.keys.push_back(i);
        length.weight += weight(keys[i].first);
    }
    std::vector<Length> lengths;
    for (auto& [size, length] : byLength) lengths.push_back(std::move(length));
    const auto heavier = [](const Length& a, const Length& b) { return a.weight > b.weight; };
    std::stable_sort(lengths.begin(), lengths.end(), heavier);
    while (lengths.size() > parts) {
        Length last = std::move(lengths.back());
        lengths.pop_back();
        Length& other = lengths.back();
        other.keys.insert(other.keys.end(), last.keys.begin(), last.keys.end());
        other.weight += last.weight;
        std::stable_sort(lengths.begin(), lengths.end(), heavier);
    }
    for (std::size_t spare = parts - lengths.size(); spare > 0; --spare) {
        Length* busiest = nullptr;
        for (Length& length : lengths)
            if (length.parts < length.keys.size() &&
                (!busiest || length.weight * busiest->parts > busiest->weight * length.parts))
                busiest = &length;
        if (!busiest) break;
        ++busiest->parts;
    }
    // Within a length, the most listed extensions first, each to its lightest part.
    std::vector<std::vector<CandidateGroup>> split;
    for (Length& length : lengths) {
        std::stable_sort(length.keys.begin(), length.keys.end(),
                         [&](std::size_t a, std::size_t b) { return weight(keys[a].first) > weight(keys[b].first); });
        const std::size_t first = split.size();
        split.resize(first + length.parts);
        std::vector<std::uint64_t> load(length.parts, 0);
        for (const std::size_t key : length.keys) {
            const auto lightest = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
            load[lightest] += weight(keys[key].first);
            auto& part = split[first + lightest];
            if (part.empty()) part.push_back({{}, 1});
            part.front().extensions.insert(part.front().extensions.end(), keys[key].second.begin(), keys[key].second.end());
        }
    }
    std::vector<std::string> patterns;
    for (const auto& part : split) patterns.push_back(extensionPattern(part));
    return patterns;
}

std::vector<FileEntry> FileIndex::files(const std::vector<CandidateGroup>& all, std::stop_token stop,
                                        std::size_t globs, std::uint32_t perRoot) {
    std::vector<CandidateGroup> groups;
    for (const auto& group : all)
        if (group.limit > 0 && !group.extensions.empty()) groups.push_back(group);
    if (groups.empty()) return {};
    catchUp();

    // Each extension by its lower case, and the group it belongs to: the first that asks for it.
    std::unordered_map<std::string, std::size_t> extensionOf;
    std::vector<std::string> extensions;
    std::vector<std::size_t> groupOf;
    std::vector<int> limits;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        limits.push_back(groups[i].limit);
        for (const auto& extension : groups[i].extensions) {
            std::string key = text::lowercased(extension);
            if (!extensionOf.emplace(key, extensions.size()).second) continue;
            extensions.push_back(std::move(key));
            groupOf.push_back(i);
        }
    }
    const std::string whole = extensionPattern(groups);
    // Every folder's remembered dates are checked once for the whole listing.
    const std::uint64_t pass = creationDates_->newPass();

    // One glob of a root and the newest files of each group among its files. The library's
    // glob matches the whole index whatever the page, so one call lists it all; the files are
    // dated a page at a time and cut after each page.
    struct Part {
        std::unique_ptr<fff::GlobListing> listing;
        NewestCandidates newest;
        std::uint32_t count = 0;
        std::vector<std::uint64_t> listed;  // files of each extension
    };
    const auto glob = [&](const Root& root, const std::string& pattern, std::uint32_t threads, std::uint32_t limit,
                          Part& part) {
        part.listing = std::make_unique<fff::GlobListing>(fff_glob(root.handle, pattern.c_str(), nullptr, threads, 0, limit));
        part.count = part.listing->count();
    };
    // `abandon`, once set, stops the dating: another part found the root over its cap.
    const auto gather = [&](const Root& root, unsigned readers, Part& part, const std::atomic<bool>* abandon) {
        const fff::GlobListing& listing = *part.listing;
        const std::string_view rootPath = root.path == "/" ? std::string_view() : std::string_view(root.path);
        part.listed.assign(extensions.size(), 0);
        std::vector<NewestCandidates::Candidate> page;
        std::vector<std::size_t> pageGroups;
        std::vector<CreationDates::File> dates;
        std::string extension;
        for (std::uint32_t start = 0; start < part.count && !stop.stop_requested() &&
                                      !(abandon && abandon->load(std::memory_order_relaxed));
             start += pageSize) {
            const std::uint32_t end = std::min(part.count, start + pageSize);
            page.clear();
            pageGroups.clear();
            for (std::uint32_t i = start; i < end; ++i) {
                const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                if (!item || !item->relative_path) continue;
                // The library's name is the entry's last component, so its extension decides.
                lowercasedExtension(item->relative_path, extension);
                const auto found = extensionOf.find(extension);
                if (found == extensionOf.end()) continue;
                ++part.listed[found->second];
                const std::string_view relative(item->relative_path);
                std::string_view path;
                if (plainPath(relative)) {
                    path = part.newest.keep(rootPath, relative);
                } else if (const auto checked = checkedPath(root.path, item->relative_path)) {
                    const std::string_view full(checked->path);
                    path = part.newest.keep(full.substr(0, full.rfind('/')), full.substr(full.rfind('/') + 1));
                } else {
                    continue;
                }
                page.push_back({path, modifiedDate(item->modified), {}, item, std::nullopt});
                pageGroups.push_back(groupOf[found->second]);
            }
            // The later of creation and modification; the modification date when creation is unknown.
            dates.clear();
            for (const auto& one : page) dates.push_back({one.path, std::nullopt});
            creationDates_->date(dates, readers, pass);
            for (std::size_t i = 0; i < page.size(); ++i) {
                page[i].when = dates[i].created && *dates[i].created >= page[i].modified ? *dates[i].created : page[i].modified;
                part.newest.offer(pageGroups[i], std::move(page[i]));
            }
            // Cut after every page, so what is kept stays at the groups' limits plus one page.
            part.newest.cut();
        }
    };

    NewestCandidates kept(limits);
    // Freeing a listing of many files takes a while: it is done once the entries are made.
    auto listings = std::make_shared<std::vector<std::unique_ptr<fff::GlobListing>>>();
    std::vector<std::uint64_t> listed(extensions.size(), 0);
    std::unique_lock lock(mutex_);
    const std::vector<std::string> patterns = extensionPatterns(groups, globs, listedPerExtension_);
    for (const Root& root : roots_) {
        fff::Result(fff_wait_for_scan(root.handle, 3000));
        std::vector<Part> parts;
        for (std::size_t i = 0; i < patterns.size(); ++i) parts.push_back({nullptr, NewestCandidates(limits), 0, {}});
        if (patterns.size() == 1) {
            glob(root, patterns.front(), 0, perRoot, parts.front());
            gather(root, 4, parts.front(), nullptr);
        } else {
            // The library answers globs of one instance at once, each on the thread that asks.
            // Each part asks for one file more than a root may list, so the counts tell when the
            // root has more files than it may list: the one glob then decides which are listed,
            // and the parts stop dating files they will not keep.
            const unsigned readers = std::max<unsigned>(1, 4 / static_cast<unsigned>(parts.size()));
            std::atomic<std::uint64_t> globbed{0};
            std::atomic<bool> over{false};
            atOnce(parts.size(), [&](std::size_t i) {
                glob(root, patterns[i], 1, perRoot + 1, parts[i]);
                if (globbed.fetch_add(parts[i].count) + parts[i].count > perRoot) over = true;
                gather(root, readers, parts[i], &over);
            });
            if (over && !stop.stop_requested()) {
                // Freed beside the one glob rather than kept until every folder is listed.
                auto abandoned = std::make_shared<std::vector<std::unique_ptr<fff::GlobListing>>>();
                for (Part& part : parts) abandoned->push_back(std::move(part.listing));
                parts.clear();
                releaseLater(std::move(abandoned));
                parts.push_back({nullptr, NewestCandidates(limits), 0, {}});
                glob(root, whole, 0, perRoot, parts.front());
                gather(root, 4, parts.front(), nullptr);
            }
        }
        for (Part& part : parts) {
            for (std::size_t i = 0; i < part.listed.size(); ++i) listed[i] += part.listed[i];
            kept.absorb(std::move(part.newest));
            listings->push_back(std::move(part.listing));
        }
        // The listings go with this root: what made the cut from them becomes entries now.
        for (std::size_t group = 0; group < kept.groupCount(); ++group) {
            auto& list = kept.group(group);
            for (auto& one : list)
                if (one.item) {
                    one.entry = entry(root.url, root.path, one.item->relative_path, FileEntry::Kind::file,
                                      one.item->size, one.item->modified);
                    one.item = nullptr;
                }
            // Never the case: entry() and checkedPath() share their rules.
            std::erase_if(list, [](const auto& one) { return !one.entry; });
        }
        if (stop.stop_requested()) break;
    }
    // How many files each extension had, to share the next listing's globs out evenly.
    if (!stop.stop_requested()) {
        if (listedPerExtension_.size() > 4096) listedPerExtension_.clear();
        for (std::size_t i = 0; i < extensions.size(); ++i) listedPerExtension_[extensions[i]] = listed[i];
    }
    lock.unlock();
    releaseLater(std::move(listings));

    kept.sort();
    std::vector<FileEntry> result;
    for (std::size_t group = 0; group < kept.groupCount(); ++group)
        for (auto& one : kept.group(group)) result.push_back(std::move(*one.entry));
    return result;
}

void FileIndex::warmCreationDates(std::stop_token stop) {
    waitForInitialScan(stop);
    for (const Root& root : roots_) {
        if (stop.stop_requested()) return;
        std::vector<std::string> paths;
        {
            std::lock_guard lock(mutex_);
            const std::string& rootPath = root.path;
            fff::GlobListing listing(fff_glob(root.handle, "**/*", nullptr, 0, 0, maximumPerRoot));
            paths.reserve(listing.count());
            for (std::uint32_t i = 0; i < listing.count(); ++i) {
                const FffFileItem* item = fff_search_result_get_item(listing.list(), i);
                if (!item || !item->relative_path) continue;
                if (auto checked = checkedPath(rootPath, item->relative_path)) paths.push_back(std::move(checked->path));
            }
        }
        // The file system is read without the index's lock, so searches go on meanwhile.
        creationDates_->fill(paths, stop);
    }
}

void FileIndex::warmCreationDatesInBackground() {
    warming_ = std::jthread([this](std::stop_token stop) { warmCreationDates(stop); });
}

std::vector<FileEntry> FileIndex::files(const std::vector<std::string>& extensions, int limit, std::stop_token stop) {
    return files(std::vector<CandidateGroup>{{extensions, limit}}, stop);
}

} // namespace kivo
