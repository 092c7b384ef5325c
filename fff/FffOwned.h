#pragma once
// Owners of the library's results, so that every early return still frees them in the order
// the library asks: the list first, then the envelope.
#include "fff/Fff.h"

#include <memory>

namespace kivo::fff {

struct ResultFree {
    void operator()(FffResult* result) const { fff_free_result(result); }
};
using Result = std::unique_ptr<FffResult, ResultFree>;

// A successful search's list of type List, or null; the list is freed by `freeList` before
// the envelope.
template <typename List, void (*freeList)(List*)>
class Listing {
public:
    explicit Listing(FffResult* raw) : result_(raw) {
        if (result_ && result_->success && result_->handle) list_ = static_cast<List*>(result_->handle);
    }
    ~Listing() {
        if (list_) freeList(list_);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    const List* list() const { return list_; }
    uint32_t count() const { return list_ ? list_->count : 0; }

private:
    Result result_;
    List* list_ = nullptr;
};

using MixedListing = Listing<FffMixedSearchResult, fff_free_mixed_search_result>;
using DirListing = Listing<FffDirSearchResult, fff_free_dir_search_result>;
using GlobListing = Listing<FffSearchResult, fff_free_search_result>;

} // namespace kivo::fff
