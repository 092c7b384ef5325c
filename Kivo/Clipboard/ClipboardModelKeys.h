#pragma once
// The history's keys, as the launcher panel hands them over before its search field sees them:
// what each key does, and whether it is consumed.
#include "Kivo/Keys/KeyEvent.h"

namespace kivo {

class ClipboardModel;
class ClipboardModelSettings;

class ClipboardModelKeys {
public:
    ClipboardModelKeys(ClipboardModel& model, ClipboardModelSettings& settings) : model_(model), settings_(settings) {}

    // True when the key was used.
    bool handle(const KeyEvent& event);
    // Space opens Quick Look, unless a query is being typed.
    bool canPreviewWithSpace() const;

private:
    ClipboardModel& model_;
    ClipboardModelSettings& settings_;
};

} // namespace kivo
