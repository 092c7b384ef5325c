#pragma once
// The newest files of each group among those a listing offers, part of the file index's
// newest-files listing. Memory stays at the groups' limits plus what was offered since the
// last cut: paths are copied into large blocks, and a group's taken paths are views of them.
#include "KivoCore/Files/FileEntry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct FffFileItem;

namespace kivo {

class NewestCandidates {
public:
    struct Candidate {
        std::string_view path;  // kept by this object, or by the one that absorbed it
        FileEntry::Date modified;
        FileEntry::Date when{};  // what orders the files
        // The library's item, while its listing lives; the entry is made from it after the cut.
        const FffFileItem* item = nullptr;
        std::optional<FileEntry> entry;
    };

    explicit NewestCandidates(std::vector<int> limits);

    // A copy of "prefix/rest" that lives as long as this object, or the one that absorbs it.
    std::string_view keep(std::string_view prefix, std::string_view rest);
    // Adds a file to its group unless the group has its path already.
    void offer(std::size_t group, Candidate candidate);
    // Keeps the newest of each group, up to its limit; newer first, then by path.
    void cut();
    // Offers every file of another and cuts; its paths' storage moves here.
    void absorb(NewestCandidates&& other);

    std::size_t groupCount() const { return groups_.size(); }
    std::vector<Candidate>& group(std::size_t i) { return groups_[i].kept; }
    // Each group sorted, newer first.
    void sort();

private:
    // Blocks that never move, so views of them stay valid as the store grows or moves.
    class PathStore {
    public:
        std::string_view add(std::string_view prefix, std::string_view rest);
        void take(PathStore&& other);

    private:
        static constexpr std::size_t blockSize = 1 << 20;
        std::vector<std::unique_ptr<char[]>> blocks_;
        std::size_t used_ = 0;
    };

    // Open addressing over views; emptied at once by moving to a new round.
    class TakenPaths {
    public:
        void clear();
        // False when the path was taken already.
        bool insert(std::string_view path);

    private:
        struct Slot {
            std::string_view path;
            std::size_t hash = 0;
            std::uint64_t round = 0;
        };
        bool place(std::string_view path, std::size_t hash);
        void grow();

        std::vector<Slot> slots_;
        std::size_t used_ = 0;
        std::uint64_t round_ = 1;
    };

    struct Group {
        int limit;
        std::vector<Candidate> kept;
        TakenPaths taken;
    };

    std::vector<Group> groups_;
    PathStore store_;
};

} // namespace kivo
