#pragma once
// The names between the slashes of a path, read in place: "a//b/" holds "a" and "b", and "/"
// holds none. Empty names are skipped, so a caller that refuses them checks for "//" itself.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace kivo {

class PathPieces {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(std::string_view path, std::size_t start) : path_(path) { advance(start); }

        std::string_view operator*() const { return piece_; }
        Iterator& operator++() {
            advance(end_ + 1);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.end_ == b.end_; }

        // Whether this piece is the path's last one.
        bool last() const { return path_.find_first_not_of('/', end_) == std::string_view::npos; }

    private:
        void advance(std::size_t start) {
            start = start < path_.size() ? path_.find_first_not_of('/', start) : std::string_view::npos;
            if (start == std::string_view::npos) {
                end_ = std::string_view::npos;
                piece_ = {};
                return;
            }
            end_ = std::min(path_.find('/', start), path_.size());
            piece_ = path_.substr(start, end_ - start);
        }

        std::string_view path_;
        std::string_view piece_;
        std::size_t end_ = std::string_view::npos;
    };

    explicit PathPieces(std::string_view path) : path_(path) {}

    Iterator begin() const { return Iterator(path_, 0); }
    Iterator end() const { return {}; }

private:
    std::string_view path_;
};

} // namespace kivo
