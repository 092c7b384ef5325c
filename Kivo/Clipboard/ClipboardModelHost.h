#pragma once
// What the history's parts may ask of the history that owns them: the listed entries and the
// selection, the status line, and the busy-guarded runner for edits.
#include "Kivo/Clipboard/ClipboardModelSelection.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "Platform/Uuid.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class ClipboardModelHost {
public:
    // Ends an edit once, with the error when it failed.
    using Done = std::function<void(std::exception_ptr)>;
    using Edit = std::function<void(Done)>;

    virtual const std::vector<ClipboardEntry>& entries() const = 0;
    // The focus and the multi-selection over those entries.
    virtual const ClipboardModelSelection& selecting() const = 0;
    // Whether the history is on screen.
    virtual bool isOpen() const = 0;
    virtual void setStatus(std::optional<std::string> status) = 0;
    // Runs one edit unless another is running; refreshes the list and the figures after a success.
    virtual void perform(Edit edit) = 0;

protected:
    ~ClipboardModelHost() = default;
};

} // namespace kivo
