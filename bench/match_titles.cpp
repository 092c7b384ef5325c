// Prints generated titles, or filters a file of titles with the fuzzy matcher like a line filter:
//   match_titles --generate N
//   match_titles --filter QUERY FILE [--threads N] [--timings]
// Matching lines go to stdout, best score first (ties keep file order).
#include "KivoCore/Matching/FuzzyMatcher.h"
#include "KivoCore/Matching/MatchTargetArena.h"
#include "TitleGenerator.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using kivo::MatchTargetArena;
namespace FuzzyMatcher = kivo::FuzzyMatcher;
using Clock = std::chrono::steady_clock;

// One matching line: its score, and its position in the chunk's arena, which also indexes `starts`
// because each line adds exactly one target.
struct Hit {
    int score;
    std::uint32_t line;
};

// One thread's share of the file: where its lines start, their prepared targets packed in one
// arena, and the hits among them.
struct Chunk {
    std::size_t begin = 0;
    std::vector<std::uint32_t> starts;  // line starts from `begin`, plus one past the last line's newline
    MatchTargetArena targets;
    std::vector<Hit> hits;

    std::string_view line(std::string_view data, std::size_t i) const {
        return data.substr(begin + starts[i], starts[i + 1] - starts[i] - 1);
    }
};

int usage() {
    std::cerr << "usage: match_titles --generate N\n"
                 "       match_titles --filter QUERY FILE [--threads N] [--timings]\n";
    return 2;
}

// The whole text must be digits: "12x", an empty string and "-3" all give nullopt.
std::optional<std::size_t> parseCount(std::string_view text) {
    std::size_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int generate(std::size_t count) {
    kivo::bench::TitleGenerator generator;
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += generator.next();
        out += '\n';
        // Output goes out in pieces of about one MiB, so memory stays bounded however large N is.
        if (out.size() > (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The file mapped read-only: no copy of it, and the pages are the page cache's.
class MappedFile {
public:
    // ok_ is set only for a regular file that fstat could read. An empty file is ok but has no
    // mapping. The descriptor is closed right away because the mapping stays valid without it.
    explicit MappedFile(const char* path) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            size_ = static_cast<std::size_t>(info.st_size);
            ok_ = true;
            if (size_ > 0) {
                void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
                if (at == MAP_FAILED) ok_ = false;
                else data_ = static_cast<const char*>(at);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return ok_; }
    std::string_view text() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

// Each thread takes a byte range moved forward to the next line start, so no thread has to split
// the whole file first.
void runChunk(std::string_view data, std::size_t begin, std::size_t end, const std::u32string& query, Chunk& chunk) {
    // Moves an offset to the next line start. Searching from at-1 leaves an offset unchanged when
    // it already starts a line. For "ab\ncd\n", 3 stays 3 and 4 becomes 6. Two neighbouring chunks
    // compute the same boundary, so each line goes to exactly one chunk.
    auto lineStart = [&](std::size_t at) {
        if (at == 0 || at >= data.size()) return std::min(at, data.size());
        std::size_t newline = data.find('\n', at - 1);
        return newline == std::string_view::npos ? data.size() : newline + 1;
    };
    const std::size_t first = lineStart(begin);
    const std::size_t stop = lineStart(end);
    chunk.begin = first;
    const std::string_view text = data.substr(first, stop - first);
    // Counting first lets every array be allocated once, at its final size.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                       (!text.empty() && text.back() != '\n' ? 1 : 0);
    chunk.starts.reserve(lines + 1);
    chunk.targets.reserve(lines, text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos) newline = text.size();
        chunk.starts.push_back(static_cast<std::uint32_t>(at));
        // The line is prepared into the arena first, and scoring reads the prepared target at the
        // position add returns.
        const std::size_t position = chunk.targets.add(text.substr(at, newline - at));
        if (auto score = FuzzyMatcher::score(query, chunk.targets[position]))
            chunk.hits.push_back(Hit{*score, static_cast<std::uint32_t>(position)});
        at = newline + 1;
    }
    // This end entry lets line() find the length of the last line.
    chunk.starts.push_back(static_cast<std::uint32_t>(at));
}

int filter(std::string_view queryText, const char* path, unsigned threads, bool timings) {
    const auto started = Clock::now();
    const MappedFile file(path);
    if (!file.ok()) {
        std::cerr << "match_titles: cannot read " << path << "\n";
        return 1;
    }
    const auto read = Clock::now();
    const std::u32string query = FuzzyMatcher::prepare(queryText);

    // The workers vector lives in this block, and jthreads join when it ends. So every chunk is
    // complete by the time `scored` is taken.
    std::vector<Chunk> chunks(threads);
    {
        std::vector<std::jthread> workers;
        const std::string_view data = file.text();
        // Line starts are kept relative to their chunk in 32 bits.
        threads = static_cast<unsigned>(std::max<std::size_t>(threads, data.size() / 0x7FFFFFFF + 1));
        // Resizing happens before any worker starts, so the references handed to the workers stay
        // valid.
        chunks.resize(threads);
        // The +1 makes the shares together cover the whole file. With 10 bytes and 4 threads the
        // share is 3, giving ranges [0,3), [3,6), [6,9) and [9,10).
        const std::size_t share = data.size() / threads + 1;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back(runChunk, data, t * share, std::min(data.size(), (t + 1) * share),
                                 std::cref(query), std::ref(chunks[t]));
    }
    const auto scored = Clock::now();

    struct Ranked {
        int score;
        std::uint32_t chunk;
        std::uint32_t line;
    };
    std::vector<Ranked> ranked;
    for (std::uint32_t c = 0; c < chunks.size(); ++c)
        for (const Hit& hit : chunks[c].hits) ranked.push_back(Ranked{hit.score, c, hit.line});
    // The sort is stable and hits were collected chunk by chunk in line order, so lines with equal
    // scores keep their file order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
    std::string out;
    for (const Ranked& r : ranked) {
        // Lines are views into the mapping, so the file has to stay mapped until the output is
        // built.
        out += chunks[r.chunk].line(file.text(), r.line);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    const auto written = Clock::now();

    if (timings) {
        auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
        std::fprintf(stderr, "read %.1f ms, prepare+score %.1f ms, sort+write %.1f ms, %zu matches, %u threads\n",
                     ms(started, read), ms(read, scored), ms(scored, written), ranked.size(), threads);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--generate") {
        auto count = parseCount(args[1]);
        return count ? generate(*count) : usage();
    }
    if (args.size() >= 3 && args[0] == "--filter") {
        // hardware_concurrency may report 0, hence the floor of one thread.
        unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        bool timings = false;
        for (std::size_t i = 3; i < args.size(); ++i) {
            if (args[i] == "--timings") {
                timings = true;
            } else if (args[i] == "--threads" && i + 1 < args.size()) {
                auto count = parseCount(args[++i]);
                // A count of zero is rejected, since filter divides the file size by the thread
                // count.
                if (!count || *count == 0) return usage();
                threads = static_cast<unsigned>(*count);
            } else {
                return usage();
            }
        }
        // argv[3] is the FILE argument, the same as args[2]; the options are read from args[3]
        // onward.
        return filter(args[1], argv[3], threads, timings);
    }
    return usage();
}
