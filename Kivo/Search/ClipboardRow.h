#pragma once
// The clipboard entry the search model offers above its results: looked up for every query
// (the answer for an older text is dropped), and pasted or copied when chosen, with the error
// or the copied marker that follows. The model owns one.
#include "Kivo/Async/Executor.h"
#include "Platform/Uuid.h"

#include <string>

namespace kivo {

class SearchModel;

class ClipboardRow {
public:
    explicit ClipboardRow(SearchModel& model);
    ClipboardRow(const ClipboardRow&) = delete;
    ClipboardRow& operator=(const ClipboardRow&) = delete;

    // Looks up the entry for `text`; none while a banner stands in place of the results.
    void find(const std::string& text);
    // Pastes (copy false) or copies the entry `id`, shown as the row `rowID`.
    void use(Uuid id, const std::string& rowID, bool copy);
    // Copies the selected row when it is a clipboard entry; true when a copy started.
    bool copySelected();

private:
    SearchModel& model_;
    TaskHandle lookup_;
};

} // namespace kivo
